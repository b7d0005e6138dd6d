// The form filters its datasets by one field's value (a client list by a typed code, the
// search list by a picked client) with the value as data, never parsed. Whatever the rows and
// the value, the filtered dataset shows exactly the rows whose cell reads that value, in
// their order, and switching the filter off shows every row again.
//
// Input: the first line names the filter, "FIELD<TAB>VALUE"; every further line is a row of
// up to three cells separated by tabs, for a text field A, an integer field B and a text
// field C. Cells that do not convert to their field's type leave the row out.

#include <array>

#include "core/DataSet.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

core::DataSet rowsOf(const std::vector<std::string_view>& lines) {
    core::DataSet ds({{"A", core::FieldType::Text, 20},
                      {"B", core::FieldType::Integer, 0},
                      {"C", core::FieldType::Text, 0}});
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::array<core::Value, 3> cells;
        const std::vector<std::string_view> texts = split(lines[i], '\t');
        for (std::size_t c = 0; c < cells.size() && c < texts.size(); ++c) {
            cells[c] = std::string(texts[c]);
        }
        try {
            ds.appendRow(cells);
        } catch (const core::DataError&) {
        }
    }
    return ds;
}

// The visible rows of a dataset, walked with its cursor as the form walks it.
std::vector<std::string> walk(core::DataSet& ds) {
    std::vector<std::string> seen;
    for (ds.first(); !ds.eof(); ds.next()) {
        seen.push_back(ds.fieldByName("A").asString() + '\t' + ds.fieldByName("B").asString() +
                       '\t' + ds.fieldByName("C").asString());
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines = split(fuzz::asText(data, size), '\n');
    const std::vector<std::string_view> filter = split(lines.front(), '\t');
    const std::string field(filter.front());
    const std::string value(filter.size() > 1 ? filter[1] : std::string_view());

    core::DataSet ds = rowsOf(lines);
    const std::vector<std::string> all = walk(ds);
    const int index = ds.fieldIndex(field);

    ds.setFilter({field, value});
    try {
        ds.setFiltered(true);
    } catch (const core::DataError&) {
        fuzz::require(index < 0, "only an unknown field fails the filter");
        return 0;
    }
    fuzz::require(index >= 0, "an unknown field fails the filter");
    std::vector<std::string> expected;
    for (const std::string& row : all) {
        if (split(row, '\t')[static_cast<std::size_t>(index)] == value) {
            expected.push_back(row);
        }
    }
    fuzz::require(walk(ds) == expected, "the filter shows exactly the matching rows");
    fuzz::require(ds.recordCount() == static_cast<int>(expected.size()), "count of the filter");
    if (!expected.empty()) {
        ds.last();
        fuzz::require(ds.recNo() == ds.recordCount() - 1, "last is the last visible row");
    }

    ds.setFiltered(false);
    fuzz::require(walk(ds) == all, "switched off, every row again");
    return 0;
}
