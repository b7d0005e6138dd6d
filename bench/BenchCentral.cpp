#include "bench/BenchCentral.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

#include "db/StatementText.h"
#include "db/odbc/OdbcConnection.h"
#include "db/odbc/OdbcDriver.h"
#include "db/sqlite/SqliteDriver.h"
#include "host/CentralGenerator.h"

namespace consumidor::bench {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSqlitePrefix = "central_sqlite_";
constexpr const char* kPostgresPrefix = "consumidor_bench_";

// FNV-1a: a digest that stays the same from build to build, unlike std::hash.
std::uint64_t digestOf(std::string_view text) {
    std::uint64_t digest = 14695981039346656037ull;
    for (unsigned char c : text) {
        digest = (digest ^ c) * 1099511628211ull;
    }
    return digest;
}

// "<consumers>_<digest of the schema and generation texts>": a new schema, a changed index or
// a changed generation rule makes a new database rather than measuring a stale one.
std::string generationKey(db::Dialect dialect, long long consumers) {
    const std::string texts =
        std::string(db::schemaScript(dialect)) + host::generationScript(dialect, consumers);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(digestOf(texts)));
    return std::to_string(consumers) + "_" + digest;
}

void announceGeneration(const std::string& backend, long long consumers) {
    std::cerr << "Generating a " << backend << " central database of " << consumers
              << " consumers; later runs reuse it.\n";
}

// Earlier generations of the same size; databases of other sizes stay, since one run may
// use several.
void removeEarlierSqliteGenerations(const fs::path& dataDir, const fs::path& current,
                                    long long consumers) {
    const std::string sameSize = kSqlitePrefix + std::to_string(consumers) + "_";
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(sameSize) && !name.starts_with(current.filename().string())) {
            fs::remove(entry.path());
        }
    }
}

// The server's connection string with one schema as the only one searched, so that the
// statements' unqualified names find its tables.
std::string searchingOnly(std::string server, const std::string& schema) {
    if (!server.empty() && server.back() != ';') {
        server += ';';
    }
    return server + "pqopt={options=-csearch_path=" + schema + "};";
}

// A name as a quoted identifier: the names of earlier generations come from the server.
std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        if (c == '"') {
            text += '"';
        }
        text += c;
    }
    return text + '"';
}

std::vector<std::string> benchSchemas(db::OdbcConnection& admin) {
    core::DataSet rows = admin.query(
        "SELECT schema_name AS NAME FROM information_schema.schemata "
        "WHERE schema_name LIKE 'consumidor\\_bench\\_%'",
        {});
    std::vector<std::string> names;
    for (rows.first(); !rows.eof(); rows.next()) {
        names.push_back(rows.fieldByName("NAME").asString());
    }
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Earlier generations of the same size, an interrupted one included; schemas of other sizes
// stay, since one run may use several.
void dropEarlierGenerations(db::OdbcConnection& admin, const std::vector<std::string>& schemas,
                            long long consumers) {
    const std::string sameSize = kPostgresPrefix + std::to_string(consumers) + "_";
    for (const std::string& earlier : schemas) {
        if (earlier.starts_with(sameSize)) {
            admin.executeScript("DROP SCHEMA " + quoted(earlier) + " CASCADE");
        }
    }
}

// Generating or dropping a large schema takes far longer than a lookup: its statements wait
// without bound.
const db::OdbcTimeouts kMaintenanceTimeouts{.statement = std::chrono::seconds{0}};

// Written under another name and renamed when complete, so that an interrupted generation is
// never taken for a finished one.
void generateSchema(db::OdbcConnection& admin, const std::string& server, const std::string& schema,
                    long long consumers) {
    const std::string partial = schema + "_partial";
    admin.executeScript("CREATE SCHEMA " + partial);
    {
        db::OdbcConnection writer(searchingOnly(server, partial), kMaintenanceTimeouts);
        host::generateCentral(
            db::Dialect::PostgreSQL, consumers,
            [&writer](const std::string& script) { writer.executeScript(script); });
    }
    admin.executeScript("ALTER SCHEMA " + partial + " RENAME TO " + schema);
}

}  // namespace

fs::path sqliteCentralFile(const fs::path& dataDir, long long consumers) {
    fs::create_directories(dataDir);
    const fs::path file =
        dataDir / (kSqlitePrefix + generationKey(db::Dialect::SQLite, consumers) + ".db");
    if (!fs::exists(file)) {
        removeEarlierSqliteGenerations(dataDir, file, consumers);
        announceGeneration("SQLite", consumers);
        host::generateSqliteFile(file, consumers);
    }
    return file;
}

BenchCentral sqliteCentral(const fs::path& dataDir, long long consumers) {
    return sqliteCentralAt(sqliteCentralFile(dataDir, consumers));
}

BenchCentral sqliteCentralAt(const fs::path& file) {
    const std::string connection = "sqlite:" + file.string();
    auto database = std::make_unique<db::Database>(
        std::vector<std::shared_ptr<db::Driver>>{std::make_shared<db::SqliteDriver>()},
        [connection] { return connection; });
    return {"sqlite", std::move(database), connection};
}

BenchCentral postgresCentral(const std::string& server, long long consumers) {
    const std::string schema = kPostgresPrefix + generationKey(db::Dialect::PostgreSQL, consumers);
    db::OdbcConnection admin(server, kMaintenanceTimeouts);
    const std::vector<std::string> existing = benchSchemas(admin);
    if (!contains(existing, schema)) {
        dropEarlierGenerations(admin, existing, consumers);
        announceGeneration("PostgreSQL", consumers);
        generateSchema(admin, server, schema, consumers);
    }
    const std::string connection = searchingOnly(server, schema);
    auto database = std::make_unique<db::Database>(
        std::vector<std::shared_ptr<db::Driver>>{std::make_shared<db::OdbcDriver>()},
        [connection] { return connection; });
    return {"postgresql", std::move(database), connection};
}

}  // namespace consumidor::bench
