#include "entry/ClientList.h"

#include <string>
#include <vector>

#include "core/Text.h"

namespace consumidor {

core::DataSet toDataSet(const ClientTable& table) {
    std::vector<core::FieldDef> fields;
    fields.reserve(table.columns.size());
    for (const std::string& column : table.columns) {
        fields.push_back({.name = core::repairedUtf8(column)});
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
        // A cell that is not UTF-8 would be shown, handed back as an output and written with
        // the consumer: each ill-formed sequence becomes U+FFFD here, where the list enters.
        values.clear();
        for (const std::string& cell : row) {
            values.emplace_back(core::repairedUtf8(cell));
        }
        data.appendRow(values);
    }
    data.first();
    return data;
}

}  // namespace consumidor
