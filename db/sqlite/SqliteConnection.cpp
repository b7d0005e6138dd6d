#include "db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <string_view>

#include "db/sqlite/SqliteStatement.h"

namespace consumidor::db {

namespace {

constexpr int busyTimeoutMs = 5000;
// Bound on kept statements: the catalogue is a few dozen texts; anything beyond is ad hoc.
constexpr std::size_t maxCachedStatements = 256;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The characters of a UTF-8 text in reverse order, each character's bytes kept in order.
std::string reversedCharacters(std::string_view text) {
    std::string reversed(text.size(), '\0');
    std::size_t end = text.size();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t next = start + 1;
        while (next < text.size() && isContinuationByte(text[next])) {
            ++next;
        }
        end -= next - start;
        std::memcpy(reversed.data() + end, text.data() + start, next - start);
        start = next;
    }
    return reversed;
}

// reverse(text): SQLite has none. An index on reverse(upper(column)) serves "ends with" as a
// range from the start of the reversed text. Null stays null.
void reverseFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* text = sqlite3_value_text(arguments[0]);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::string reversed =
        reversedCharacters({reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_value_bytes(arguments[0]))});
    sqlite3_result_text(context, reversed.data(), static_cast<int>(reversed.size()),
                        SQLITE_TRANSIENT);
}

// Deterministic, so that indexes may hold its results; innocuous, so that a schema may use
// it even where the schema is not trusted.
void registerFunctions(sqlite3* db) {
    const int rc = sqlite3_create_function_v2(db, "reverse", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              nullptr, reverseFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw DataError(std::string("Cannot register reverse(): ") + sqlite3_errmsg(db));
    }
}

}  // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const std::string& path) {
    sqlite3* handle = nullptr;
    // One connection is used by one thread at a time (the till's UI thread), so SQLite's own
    // per-call locking is pure cost.
    int rc =
        sqlite3_open_v2(path.c_str(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(handle);
    if (rc != SQLITE_OK) {
        std::string reason = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        throw DataError("Cannot open the database '" + path + "': " + reason);
    }
    sqlite3_extended_result_codes(handle, 1);
    registerFunctions(handle);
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
    // Pages are read through a memory map and up to 64 MB of them kept, so listing a large
    // client's consumers does not copy every page through read().
    executeScript(
        "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA mmap_size=268435456; "
        "PRAGMA cache_size=-65536;");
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
