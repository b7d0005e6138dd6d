/*
 * Copies the text between markers, puts "?" for each marker and records its name in the same
 * order.
 */
#include "db/odbc/PositionalSql.h"

#include "db/SqlScanner.h"

namespace consumidor::db {

PositionalSql toPositional(std::string_view sql) {
    PositionalSql result;
    std::size_t copied = 0;
    for (auto& marker : parameterMarkers(sql)) {
        result.text.append(sql.substr(copied, marker.offset - copied)).push_back('?');
        copied = marker.offset + marker.length;
        result.names.push_back(std::move(marker.name));
    }
    // The tail after the last marker, or the whole text when there are no markers.
    result.text.append(sql.substr(copied));
    return result;
}

}  // namespace consumidor::db
