#pragma once
// One prepared SQLite statement, reset after every use so that it holds no lock between runs.

#include <string>

#include "db/Connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace consumidor::db {

class SqliteStatement {
public:
    // Prepares exactly one statement; throws DataError for a syntax error or a text holding
    // several statements.
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the parameters (names the statement lacks are ignored, markers left unbound are
    // null) and fetches every row.
    DataSet query(const Params& params);
    // Binds and runs up to the first row, leaving the statement open for fetch(); returns the
    // result's fields.
    std::vector<FieldDef> start(const Params& params);
    // Appends up to maxRows of a started statement's rows; false once the last has been read
    // (the statement is then reset).
    bool fetch(DataSet& into, std::size_t maxRows);
    // Binds and runs to completion; returns the number of rows changed.
    long long execute(const Params& params);

private:
    void bind(const Params& params);
    void bindValue(int index, const Value& value);
    bool step();  // true while a row is ready
    void reset();
    std::vector<FieldDef> fieldsOfFirstRow(bool hasRow) const;
    // Hands the current row's cells to the dataset as SQLite holds them.
    void readRow(DataSet::RowAppender& row) const;
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool rowReady_ = false;  // a started statement stands on a row fetch() has not read
};

}  // namespace consumidor::db
