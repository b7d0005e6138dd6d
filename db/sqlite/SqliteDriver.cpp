/*
 * Decides which connection strings name a SQLite database and opens them: accepts() takes
 * "sqlite:" followed by anything, or a plain path with a database extension and no ';'. connect()
 * strips the prefix through pathOf() and opens an existing file only.
 */
#include "db/sqlite/SqliteDriver.h"

#include <array>

#include "db/CoreTypes.h"
#include "db/sqlite/SqliteConnection.h"

namespace consumidor::db {

namespace {

constexpr std::string_view prefix = "sqlite:";

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool isDatabaseFileName(std::string_view path) {
    static constexpr std::array<std::string_view, 3> extensions = {".db", ".sqlite", ".db3"};
    for (auto extension : extensions) {
        if (endsWithIgnoringCase(path, extension)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool SqliteDriver::accepts(std::string_view connectionString) const {
    if (startsWithIgnoringCase(connectionString, prefix)) {
        // "sqlite:" alone names no path and is refused; "sqlite:a" (8 characters against 7)
        // passes.
        return connectionString.size() > prefix.size();
    }
    // An ODBC string such as "Driver=x;Dbq=a.db" ends in ".db" but holds ';', so it is left to
    // another driver.
    return isDatabaseFileName(connectionString) &&
           connectionString.find(';') == std::string_view::npos;
}

std::unique_ptr<Connection> SqliteDriver::connect(const std::string& connectionString) {
    return std::make_unique<SqliteConnection>(pathOf(connectionString));
}

std::string SqliteDriver::pathOf(std::string_view connectionString) {
    // The prefix is matched case-blind, so "SQLite:a.db" gives "a.db"; a plain path comes back
    // whole.
    if (startsWithIgnoringCase(connectionString, prefix)) {
        connectionString.remove_prefix(prefix.size());
    }
    return std::string(connectionString);
}

}  // namespace consumidor::db
