#pragma once
// A database file of its own per test, holding the central schema, reached both through a
// Database (as the form reaches it) and directly (to arrange rows).

#include <memory>
#include <string>

#include "db/Database.h"
#include "db/StatementText.h"
#include "db/sqlite/SqliteConnection.h"
#include "db/sqlite/SqliteDriver.h"
#include "support/TempDir.h"

namespace consumidor::db::test {

using consumidor::test::TempDir;

class SqliteDatabase {
public:
    SqliteDatabase()
        : path_((dir_.path() / "central.db").string()),
          db_({std::make_shared<SqliteDriver>()}, [this] { return "sqlite:" + path_; }) {
        SqliteConnection setup(path_, SqliteConnection::OpenMode::CreateWhenMissing);
        setup.executeScript(std::string(schemaScript(Dialect::SQLite)));
    }

    Database& db() { return db_; }
    const std::string& path() const { return path_; }
    // Runs statements on the form's connection, to arrange rows or check them.
    void run(const std::string& sql) {
        static_cast<SqliteConnection&>(db_.connection()).executeScript(sql);
    }
    long long count(const std::string& table) {
        DataSet rows = db_.connection().query("SELECT COUNT(*) AS N FROM " + table, {});
        return rows.fieldByName("N").asInteger();
    }

private:
    TempDir dir_;
    std::string path_;
    Database db_;
};

}  // namespace consumidor::db::test
