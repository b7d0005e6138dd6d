/*
 * Builds generated central databases from a dialect's embedded generation script, with the
 * consumer count written into every @CONSUMERS@ marker. The dialect's schema script runs first,
 * then that script, through a runner the caller supplies. generateSqliteFile supplies an SQLite
 * connection on a side file, the target's name plus ".partial", and moves that file into place
 * only after both scripts have run.
 */
#include "host/CentralGenerator.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/EmbeddedFile.h"
#include "db/StatementText.h"
#include "db/sqlite/SqliteConnection.h"

namespace consumidor::host {

using core::EmbeddedFile;

// The embedded scripts of this folder (generated).
const std::vector<EmbeddedFile>& generationFiles();

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConsumersMarker = "@CONSUMERS@";

// Takes the first embedded file whose name equals the dialect's name; if none matches, that is a
// DataError.
std::string_view generationTemplate(db::Dialect dialect) {
    for (const EmbeddedFile& file : generationFiles()) {
        if (file.name == db::dialectName(dialect)) {
            return file.text;
        }
    }
    throw core::DataError("No generation script for " + std::string(db::dialectName(dialect)));
}

void requireConsumerCount(long long consumers) {
    if (consumers < 1 || consumers > kMaxConsumers) {
        throw std::invalid_argument("the number of consumers must be between 1 and " +
                                    std::to_string(kMaxConsumers));
    }
}

// Copies the text between markers and puts the value where each marker was. For example,
// "a@CONSUMERS@b@CONSUMERS@" with "7" gives "a7b7". Only the original text is searched, so an
// inserted value is never scanned for the marker.
std::string replacedEverywhere(std::string_view text, std::string_view marker,
                               const std::string& value) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(marker); at != std::string_view::npos;
         at = text.find(marker, start)) {
        result.append(text.substr(start, at - start)).append(value);
        start = at + marker.size();
    }
    return result.append(text.substr(start));
}

// The journal, write-ahead log and shared-memory index SQLite keeps beside a database file.
// Left beside a file that is replaced, they would be replayed into the new file and corrupt it.
void removeCompanionFiles(const fs::path& file) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::remove(fs::path(file.string() + suffix));
    }
}

void removeDatabase(const fs::path& file) {
    fs::remove(file);
    removeCompanionFiles(file);
}

// The connection is a local, so it is destroyed when this returns, before the caller renames the
// file.
void writeSqliteFile(const fs::path& file, long long consumers) {
    db::SqliteConnection connection(file.string(),
                                    db::SqliteConnection::OpenMode::CreateWhenMissing);
    generateCentral(db::Dialect::SQLite, consumers,
                    [&connection](const std::string& script) { connection.executeScript(script); });
}

}  // namespace

std::string generationScript(db::Dialect dialect, long long consumers) {
    requireConsumerCount(consumers);
    // Only this integer, written as decimal digits, is put into the script.
    return replacedEverywhere(generationTemplate(dialect), kConsumersMarker,
                              std::to_string(consumers));
}

void generateCentral(db::Dialect dialect, long long consumers, const ScriptRunner& run) {
    const std::string script = generationScript(dialect, consumers);
    run(std::string(db::schemaScript(dialect)));
    run(script);
}

void generateSqliteFile(const fs::path& file, long long consumers) {
    // Checked before any file is touched, so a bad count leaves both the target and any partial
    // file alone.
    requireConsumerCount(consumers);
    const fs::path partial = file.string() + ".partial";
    // A partial file left by an earlier failed run is removed, so generation starts from an empty
    // database.
    removeDatabase(partial);
    try {
        writeSqliteFile(partial, consumers);
    } catch (...) {
        removeDatabase(partial);
        throw;
    }
    // The target's companion files must go before the rename, while the old target still holds the
    // name.
    removeCompanionFiles(file);
    fs::rename(partial, file);
}

}  // namespace consumidor::host
