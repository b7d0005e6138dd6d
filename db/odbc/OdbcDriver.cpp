/*
 * Decides whether a connection string is an ODBC one, and opens an OdbcConnection with the
 * driver's timeouts for it. accepts scans the string's key=value pieces for a Driver or DSN key,
 * stepping over each value with pastValue so that a ';' inside a braced value does not start a new
 * piece.
 */
#include "db/odbc/OdbcDriver.h"

#include "db/CoreTypes.h"
#include "db/odbc/OdbcConnection.h"

namespace consumidor::db {

namespace {

// Position just past an attribute's value: a value in braces may hold ';'.
std::size_t pastValue(std::string_view text, std::size_t pos) {
    std::size_t start = text.find_first_not_of(' ', pos);
    if (start != std::string_view::npos && text[start] == '{') {
        std::size_t close = text.find('}', start);
        pos = close == std::string_view::npos ? text.size() : close;
    }
    std::size_t end = text.find(';', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

bool namesDriverOrDataSource(std::string_view connectionString) {
    std::size_t pos = 0;
    while (pos < connectionString.size()) {
        std::size_t equals = connectionString.find_first_of("=;", pos);
        if (equals == std::string_view::npos) {
            return false;
        }
        if (connectionString[equals] == ';') {  // a piece without a value
            pos = equals + 1;
            continue;
        }
        std::string_view key = trimmed(connectionString.substr(pos, equals - pos));
        if (equalsIgnoringCase(key, "Driver") || equalsIgnoringCase(key, "DSN")) {
            return true;
        }
        // For example, in "Pwd={a;DSN=b};Uid=u" the value after "Pwd=" runs to the closing brace,
        // so "DSN=b" is never read as a key and the result is false.
        pos = pastValue(connectionString, equals + 1);
    }
    return false;
}

}  // namespace

bool OdbcDriver::accepts(std::string_view connectionString) const {
    return namesDriverOrDataSource(connectionString);
}

std::unique_ptr<Connection> OdbcDriver::connect(const std::string& connectionString) {
    return std::make_unique<OdbcConnection>(connectionString, timeouts_);
}

}  // namespace consumidor::db
