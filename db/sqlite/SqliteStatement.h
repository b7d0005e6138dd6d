#pragma once
// One prepared SQLite statement, reset after every use so that it holds no lock between runs.

#include <string>
#include <vector>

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
    std::vector<FieldDef> fieldsOfFirstRow(bool hasRow);
    void describeColumns();
    int markerIndex(const std::string& name) const;
    // Hands the current row's cells to the dataset as SQLite holds them.
    void readRow(DataSet::RowAppender& row) const;
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool rowReady_ = false;  // a started statement stands on a row fetch() has not read
    // What a prepared statement says of itself is read once rather than on every run: the
    // columns with their declared types (an expression column's type still comes from each
    // run's first row), read again only when SQLite prepared the text anew after a schema
    // change; and the names of the markers ("P_X", without the colon), the n-th marker's at
    // n - 1, which only the text decides.
    std::vector<FieldDef> columns_;
    std::vector<bool> typedByFirstRow_;
    int describedAtPreparation_ = 0;
    std::vector<std::string> markerNames_;
};

}  // namespace consumidor::db
