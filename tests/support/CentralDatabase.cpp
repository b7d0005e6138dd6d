#include "support/CentralDatabase.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "db/StatementText.h"
#include "db/odbc/OdbcConnection.h"
#include "db/odbc/OdbcDriver.h"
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
        db::SqliteConnection(path_, db::SqliteConnection::OpenMode::CreateWhenMissing)
            .executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
    }

    db::Database& db() override { return db_; }
    void run(const std::string& sql) override {
        static_cast<db::SqliteConnection&>(db_.connection()).executeScript(sql);
    }
    db::Dialect dialect() const override { return db::Dialect::SQLite; }
    std::shared_ptr<db::Driver> driver() const override {
        return std::make_shared<db::SqliteDriver>();
    }
    std::string connectionString() const override { return "sqlite:" + path_; }

private:
    TempDir dir_;
    std::string path_;
    db::Database db_;
};

// The server the test script started, when it did.
const char* postgresServer() {
    const char* server = std::getenv("CONSUMIDOR_TEST_POSTGRES");
    return server != nullptr && *server != '\0' ? server : nullptr;
}

// Test programs run side by side on one server: each test's schema has a name of its own.
std::string uniqueSchemaName() {
    static std::mt19937_64 random{std::random_device{}()};
    return "test_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1'000'000'000);
}

// A schema of its own on the test server, made when the test starts and dropped with
// everything in it when the test ends.
class PostgresSchema {
public:
    explicit PostgresSchema(const std::string& server) : admin_(server), name_(uniqueSchemaName()) {
        admin_.executeScript("CREATE SCHEMA " + name_);
    }
    ~PostgresSchema() {
        try {
            admin_.executeScript("DROP SCHEMA " + name_ + " CASCADE");
        } catch (const core::DataError&) {
            // The server went away with the test; it takes the schema with it.
        }
    }
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

    // The server's connection string with this schema as the only one searched, so that
    // the statements' unqualified names find its tables.
    std::string connectionString(std::string server) const {
        if (!server.empty() && server.back() != ';') {
            server += ';';
        }
        return server + "pqopt={options=-csearch_path=" + name_ + "};";
    }

private:
    db::OdbcConnection admin_;
    std::string name_;
};

class PostgresCentral : public CentralDatabase {
public:
    explicit PostgresCentral(const std::string& server)
        : schema_(server),
          connectionString_(schema_.connectionString(server)),
          db_({std::make_shared<db::OdbcDriver>()}, [this] { return connectionString_; }) {
        db::OdbcConnection(connectionString_)
            .executeScript(db::schemaScript(db::Dialect::PostgreSQL));
    }

    db::Database& db() override { return db_; }
    void run(const std::string& sql) override {
        static_cast<db::OdbcConnection&>(db_.connection()).executeScript(sql);
    }
    db::Dialect dialect() const override { return db::Dialect::PostgreSQL; }
    std::shared_ptr<db::Driver> driver() const override {
        return std::make_shared<db::OdbcDriver>();
    }
    std::string connectionString() const override { return connectionString_; }

private:
    PostgresSchema schema_;  // declared first: dropped after the database has disconnected
    std::string connectionString_;
    db::Database db_;
};

}  // namespace

long long CentralDatabase::count(const std::string& table) {
    return db()
        .connection()
        .query("SELECT COUNT(*) AS N FROM " + table, {})
        .fieldByName("N")
        .asInteger();
}

std::vector<std::string> availableBackends() {
    std::vector<std::string> backends = {"sqlite"};
    if (postgresServer() != nullptr) {
        backends.push_back("postgresql");
    }
    return backends;
}

std::unique_ptr<CentralDatabase> makeCentralDatabase(const std::string& backend) {
    if (backend == "sqlite") {
        return std::make_unique<SqliteCentral>();
    }
    if (backend == "postgresql" && postgresServer() != nullptr) {
        return std::make_unique<PostgresCentral>(postgresServer());
    }
    throw std::invalid_argument("unknown test backend " + backend);
}

std::unique_ptr<CentralDatabase> makePostgresCentral(const std::string& server) {
    return std::make_unique<PostgresCentral>(server);
}

}  // namespace consumidor::test
