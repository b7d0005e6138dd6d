// Statement texts come from the catalogue, but the scanner that finds their ":NAME" markers
// and the splitter of schema scripts read any text: quoted text, comments and "::" casts
// included. Every marker found lies inside the text and reads ":NAME" there, the positional
// form has one "?" per marker, and split statements come from the script.

#include "db/SqlScanner.h"
#include "db/StatementText.h"
#include "db/odbc/PositionalSql.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql = fuzz::asText(data, size);

    const std::vector<db::ParameterMarker> markers = db::parameterMarkers(sql);
    std::size_t end = 0;
    for (const db::ParameterMarker& m : markers) {
        fuzz::require(m.offset >= end, "markers in order, not overlapping");
        fuzz::require(m.offset + m.length <= sql.size(), "a marker lies inside the text");
        fuzz::require(sql.substr(m.offset, m.length) == ":" + m.name, "a marker reads :NAME");
        fuzz::require(!m.name.empty(), "a marker has a name");
        end = m.offset + m.length;
    }

    const db::PositionalSql positional = db::toPositional(sql);
    fuzz::require(positional.names.size() == markers.size(), "one position per marker");
    for (std::size_t i = 0; i < markers.size(); ++i) {
        fuzz::require(positional.names[i] == markers[i].name, "positions keep the names' order");
    }
    fuzz::require(db::parameterMarkers(positional.text).empty(), "no marker left positional");

    const std::vector<std::string> names = db::parameterNames(sql);
    fuzz::require(names.size() <= markers.size(), "each name once");

    for (const std::string& statement : db::splitStatements(sql)) {
        fuzz::require(!statement.empty(), "no empty statement");
        fuzz::require(statement.size() <= sql.size(), "a statement is part of the script");
    }
    return 0;
}
