#pragma once
// The embedded database: opens SQLite files for the connection strings it recognises.
//
// Accepted connection strings:
//   "sqlite:<path>"  any path, ":memory:" included (the prefix is case-blind);
//   "<path>"         a plain path ending in ".db", ".sqlite" or ".db3" (case-blind) and
//                    holding no ';', so that ODBC strings naming such a file are left to ODBC.
// The file must exist: a missing one fails the connect with a message naming it.

#include <memory>
#include <string>
#include <string_view>

#include "db/Connection.h"

namespace consumidor::db {

class SqliteDriver : public Driver {
public:
    bool accepts(std::string_view connectionString) const override;
    // Returns a SqliteConnection; throws DataError when the file cannot be opened.
    std::unique_ptr<Connection> connect(const std::string& connectionString) override;

    // The database path a connection string names (the string less its "sqlite:" prefix).
    static std::string pathOf(std::string_view connectionString);
};

}  // namespace consumidor::db
