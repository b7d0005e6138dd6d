#pragma once
// Large central databases for benchmarks and load trials. The database writes them itself,
// set-based, from a counter (host/generate/<dialect>.sql): a million consumers take seconds,
// not the minutes row-by-row inserts would. The rules of the generated data are described at
// the top of those scripts; both dialects produce the same rows, value for value.

#include <filesystem>
#include <functional>
#include <string>

#include "db/Connection.h"

namespace consumidor::host {

inline constexpr long long kDefaultConsumers = 1'000'000;
// The generated badges, codes, CPFs and phones stay distinct up to this many consumers.
inline constexpr long long kMaxConsumers = 50'000'000;

// Runs a script of statements without parameters on the database being generated.
using ScriptRunner = std::function<void(const std::string& script)>;

// The generation script of a dialect with the number of consumers written in. Throws
// std::invalid_argument for a number outside 1..kMaxConsumers and core::DataError for a dialect
// without a script.
std::string generationScript(db::Dialect dialect, long long consumers);

// Writes the schema, then the generated data, into an empty database, and refreshes the
// planner's statistics.
void generateCentral(db::Dialect dialect, long long consumers, const ScriptRunner& run);

// Makes an SQLite central database file. It is written beside `file` under another name and
// renamed over it only when complete, so a failed run leaves an earlier file as it was.
void generateSqliteFile(const std::filesystem::path& file, long long consumers);

}  // namespace consumidor::host
