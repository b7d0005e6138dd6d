#include "db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include "db/sqlite/SqliteStatement.h"

namespace consumidor::db {

namespace {

constexpr int busyTimeoutMs = 5000;
// Bound on kept statements: the catalogue is a few dozen texts; anything beyond is ad hoc.
constexpr std::size_t maxCachedStatements = 256;

}  // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const std::string& path) {
    sqlite3* handle = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(handle);
    if (rc != SQLITE_OK) {
        std::string reason = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        throw DataError("Cannot open the database '" + path + "': " + reason);
    }
    sqlite3_extended_result_codes(handle, 1);
}

SqliteConnection::~SqliteConnection() = default;

DataSet SqliteConnection::query(const std::string& sql, const Params& params) {
    return prepared(sql).query(params);
}

long long SqliteConnection::execute(const std::string& sql, const Params& params) {
    return prepared(sql).execute(params);
}

void SqliteConnection::applySessionSettings() {
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
    executeScript("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
}

void SqliteConnection::begin() {
    executeScript("BEGIN IMMEDIATE");
}

void SqliteConnection::commit() {
    executeScript("COMMIT");
}

// SQLite may already have rolled back on its own (after some errors); there is then nothing
// left to undo and no error to report.
void SqliteConnection::rollback() {
    if (sqlite3_get_autocommit(db_.get()) == 0) {
        executeScript("ROLLBACK");
    }
}

void SqliteConnection::executeScript(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : sqlite3_errmsg(db_.get());
        sqlite3_free(error);
        throw DataError(message);
    }
}

SqliteStatement& SqliteConnection::prepared(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) {
        return *it->second;
    }
    auto statement = std::make_unique<SqliteStatement>(db_.get(), sql);
    if (statements_.size() >= maxCachedStatements) {
        statements_.clear();
    }
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

}  // namespace consumidor::db
