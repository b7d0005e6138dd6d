#pragma once
// One open SQLite database. Statements are prepared once per text and kept, since the same
// lookups run over and over; parameters bind by name, so a name written at several places
// of a statement is one parameter with one value.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/Connection.h"

struct sqlite3;

namespace consumidor::db {

class SqliteStatement;

class SqliteConnection : public Connection {
public:
    // Whether opening may create the file. The module's connections open an existing
    // database only: a database made empty by a mistyped path would fail later with "no such
    // table"; the demo and the generator create theirs on purpose.
    enum class OpenMode { Existing, CreateWhenMissing };

    // Opens the file and brings the capital indexes of an older schema up to date; throws
    // DataError when it cannot, naming the file when it is missing or when its directory
    // takes no new files.
    explicit SqliteConnection(const std::string& path, OpenMode mode = OpenMode::Existing);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::SQLite; }
    DataSet query(const std::string& sql, const Params& params) override;
    // The cursor's statement is its own (not one of the kept ones), so the lookups that run
    // while it is open never reset it.
    std::unique_ptr<RowCursor> openCursor(const std::string& sql, const Params& params) override;
    long long execute(const std::string& sql, const Params& params) override;
    // Write-ahead logging, a 5 s wait on a busy database, foreign keys enforced.
    // Throws DataError naming the directory when it takes no new files, since write-ahead
    // logging keeps two files (-wal, -shm) beside the database.
    void applySessionSettings() override;
    // Prepares the statement and keeps it.
    void prepareAhead(const std::string& sql) override;
    // Transactions take the write lock at once, so two tills drawing codes never deadlock.
    void begin() override;
    void commit() override;
    void rollback() override;

    // Runs a script of several statements without parameters, such as a schema.
    void executeScript(const std::string& sql);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    SqliteStatement& prepared(const std::string& sql);
    // Names of the indexes built with SQLite's upper() that the schema now builds with
    // unicode_upper().
    std::vector<std::string> indexesWithAsciiUpper();
    void upgradeCapitalIndexes();
    // Rethrows a failure met while setting the connection up, in the operator's words when
    // it comes from a directory where SQLite cannot create its companion files.
    [[noreturn]] void rethrowSetUpFailure(const DataError& error) const;

    std::string path_;
    std::unique_ptr<sqlite3, Closer> db_;
    // Declared after the handle so that statements are finalised before it closes.
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace consumidor::db
