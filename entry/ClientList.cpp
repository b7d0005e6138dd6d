#include "entry/ClientList.h"

#include <string>
#include <vector>

namespace consumidor {

core::DataSet toDataSet(const ClientTable& table) {
    std::vector<core::FieldDef> fields;
    fields.reserve(table.columns.size());
    for (const std::string& column : table.columns) {
        fields.push_back({.name = column});
    }
    core::DataSet data(std::move(fields));
    data.logChanges = false;
    data.reserve(table.rows.size());
    std::vector<core::Value> values;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.size() != table.columns.size()) {
            throw core::DataError("Lista de clientes: a linha " + std::to_string(r + 1) + " tem " +
                                  std::to_string(row.size()) + " valores para " +
                                  std::to_string(table.columns.size()) + " colunas");
        }
        values.assign(row.begin(), row.end());
        data.appendRow(values);
    }
    data.first();
    return data;
}

}  // namespace consumidor
