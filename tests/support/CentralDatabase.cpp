#include "support/CentralDatabase.h"

#include <stdexcept>

#include "db/StatementText.h"
#include "db/sqlite/SqliteConnection.h"
#include "db/sqlite/SqliteDriver.h"
#include "support/TempDir.h"

namespace consumidor::test {

namespace {

class SqliteCentral : public CentralDatabase {
public:
    SqliteCentral()
        : path_((dir_ / "central.db").string()),
          db_({std::make_shared<db::SqliteDriver>()}, [this] { return "sqlite:" + path_; }) {
        db::SqliteConnection(path_).executeScript(
            std::string(db::schemaScript(db::Dialect::SQLite)));
    }

    db::Database& db() override { return db_; }
    void run(const std::string& sql) override {
        static_cast<db::SqliteConnection&>(db_.connection()).executeScript(sql);
    }
    db::Dialect dialect() const override { return db::Dialect::SQLite; }

private:
    TempDir dir_;
    std::string path_;
    db::Database db_;
};

}  // namespace

long long CentralDatabase::count(const std::string& table) {
    return db().connection().query("SELECT COUNT(*) AS N FROM " + table, {})
        .fieldByName("N")
        .asInteger();
}

std::vector<std::string> availableBackends() { return {"sqlite"}; }

std::unique_ptr<CentralDatabase> makeCentralDatabase(const std::string& backend) {
    if (backend == "sqlite") {
        return std::make_unique<SqliteCentral>();
    }
    throw std::invalid_argument("unknown test backend " + backend);
}

}  // namespace consumidor::test
