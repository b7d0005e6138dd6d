// The terminal's parameter file and the host's client list are client-dataset files (XML data
// packets) that anyone with access to the till's directory can edit. Whatever they hold, reading
// them either succeeds or throws DataError; what was read survives being written and read
// again, and goes through the readers the module applies to each file.

#include "core/DataSet.h"
#include "db/datapacket/DataPacket.h"
#include "entry/ClientList.h"
#include "form/TerminalParameters.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

namespace {

// Every visible cell of a dataset as text, row by row.
std::vector<std::vector<std::string>> cellTexts(const core::DataSet& ds) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        auto& row = rows.emplace_back();
        for (int f = 0; f < static_cast<int>(ds.fields().size()); ++f) {
            row.push_back(ds.cellText(r, f));
        }
    }
    return rows;
}

void writtenAndReadAgainKeepsTheRows(const core::DataSet& packet) {
    std::string written;
    try {
        written = db::toDataPacket(packet);
    } catch (const core::DataError&) {
        return;  // a dataset the format cannot carry
    }
    const core::DataSet again = db::parseDataPacket(written);
    fuzz::require(again.fields().size() == packet.fields().size(), "same fields after a rewrite");
    fuzz::require(cellTexts(again) == cellTexts(packet), "same cells after a rewrite");
}

void readAsParameterFile(const core::DataSet& packet) {
    form::TerminalParameters parameters;
    try {
        form::readTerminalParameters(packet, parameters);
    } catch (const core::DataError&) {
    }
}

// The host hands its client list to the module as texts, one per column and row.
void readAsClientList(const core::DataSet& packet) {
    ClientTable table;
    for (const core::FieldDef& f : packet.fields()) {
        table.columns.push_back(f.name);
    }
    table.rows = cellTexts(packet);
    const core::DataSet clients = toDataSet(table);
    fuzz::require(clients.recordCount() == static_cast<int>(table.rows.size()),
                  "one client row per row of the list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core::DataSet packet;
    try {
        packet = db::parseDataPacket(fuzz::asText(data, size));
    } catch (const core::DataError&) {
        return 0;
    }
    writtenAndReadAgainKeepsTheRows(packet);
    readAsParameterFile(packet);
    readAsClientList(packet);
    return 0;
}
