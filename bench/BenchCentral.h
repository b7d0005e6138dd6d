#pragma once
// The central databases the benchmarks run on. Generating one takes tens of seconds, so each
// is made on first use and reused by later runs for as long as its size, the schema and the
// generation script stay the same: an SQLite file under the build directory, and a schema of
// its own on a PostgreSQL server. Only the latest generation of each size is kept.

#include <filesystem>
#include <memory>
#include <string>

#include "db/Database.h"

namespace consumidor::bench {

struct BenchCentral {
    std::string backend;               // "sqlite" or "postgresql", leads the benchmark names
    std::unique_ptr<db::Database> db;  // opened on the first statement, as the form's
    std::string connectionString;      // for programs that open it themselves
};

// An SQLite file in dataDir named after its size and a digest of the texts that made it,
// generated when missing.
std::filesystem::path sqliteCentralFile(const std::filesystem::path& dataDir, long long consumers);
BenchCentral sqliteCentral(const std::filesystem::path& dataDir, long long consumers);
// An SQLite central database file made before, opened as sqliteCentral opens its files.
BenchCentral sqliteCentralAt(const std::filesystem::path& file);

// A schema named after the size and the digest on the server an ODBC connection string
// reaches; earlier generations of that size (consumidor_bench_<size>_...) are dropped.
BenchCentral postgresCentral(const std::string& server, long long consumers);

}  // namespace consumidor::bench
