#include "db/sqlite/SqliteConnection.h"

#include <locale.h>
#include <sqlite3.h>
#include <wctype.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/StatementText.h"
#include "db/sqlite/SqliteStatement.h"

namespace consumidor::db {

namespace {

constexpr int busyTimeoutMs = 5000;
// Bound on kept statements: the catalogue is a few dozen texts; anything beyond is ad hoc.
constexpr std::size_t maxCachedStatements = 256;

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The characters of a UTF-8 text in reverse order, each character's bytes kept in order.
std::string reversedCharacters(std::string_view text) {
    std::string reversed(text.size(), '\0');
    std::size_t end = text.size();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t next = start + 1;
        while (next < text.size() && isContinuationByte(text[next])) {
            ++next;
        }
        end -= next - start;
        std::memcpy(reversed.data() + end, text.data() + start, next - start);
        start = next;
    }
    return reversed;
}

// The text of a text function's argument; nothing when the function's result is already set
// (null for a null argument, out of memory when SQLite could not convert it).
std::optional<std::string_view> textArgument(sqlite3_context* context, sqlite3_value* argument) {
    if (sqlite3_value_type(argument) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return std::nullopt;
    }
    const unsigned char* text = sqlite3_value_text(argument);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_value_bytes(argument)));
}

// reverse(text): SQLite has none. An index on reverse(unicode_upper(column)) serves "ends with" as
// a range from the start of the reversed text. Null stays null.
void reverseFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::optional<std::string_view> text = textArgument(context, arguments[0]);
    if (!text) {
        return;
    }
    const std::string reversed = reversedCharacters(*text);
    sqlite3_result_text(context, reversed.data(), static_cast<int>(reversed.size()),
                        SQLITE_TRANSIENT);
}

// The C.UTF-8 character classes: code point tables built into glibc, the same whatever
// locale the host process runs in. Null when the C library lacks them.
locale_t unicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// The length of the well-formed UTF-8 sequence at the start of text and its code point, or
// 0 when the bytes there are not one (stray continuation, overlong form, surrogate, beyond
// U+10FFFF, cut short).
std::size_t decodeCharacter(const unsigned char* text, std::size_t size, char32_t& codePoint) {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range the second byte must lie in
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (size < length || text[1] < low || text[1] > high) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i > 1 && (text[i] & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    return length;
}

std::size_t encodeCharacter(char32_t codePoint, unsigned char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<unsigned char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Writes text in capitals to out and returns the length written. A character whose capital
// is a single code point becomes it (towupper_l in C.UTF-8); one without (such as "ß")
// stays, as do bytes that are not well-formed UTF-8. A capital takes at most twice the
// bytes of its letter (a 2-byte letter may have a 3-byte capital; ASCII stays 1 byte), so
// out must hold 2 * size bytes.
std::size_t upperInto(const unsigned char* text, std::size_t size, unsigned char* out,
                      locale_t locale) {
    std::size_t written = 0;
    for (std::size_t at = 0; at < size;) {
        const unsigned char byte = text[at];
        if (byte < 0x80) {
            out[written++] = byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeCharacter(text + at, size - at, codePoint);
        if (length == 0) {
            out[written++] = byte;
            ++at;
            continue;
        }
        const auto upper =
            static_cast<char32_t>(towupper_l(static_cast<wint_t>(codePoint), locale));
        const bool encodable =
            upper != codePoint && upper <= 0x10FFFF && (upper < 0xD800 || upper > 0xDFFF);
        if (encodable) {
            written += encodeCharacter(upper, out + written);
        } else {
            std::memcpy(out + written, text + at, length);
            written += length;
        }
        at += length;
    }
    return written;
}

// unicode_upper(text): text in capitals over all of Unicode, where SQLite's own upper()
// folds ASCII only. Null stays null; numbers and blobs are read as text, as upper() reads
// them. ASCII text, the usual case, is folded byte by byte in one buffer.
void unicodeUpperFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const std::optional<std::string_view> argument = textArgument(context, arguments[0]);
    if (!argument) {
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(argument->data());
    const std::size_t size = argument->size();
    bool ascii = true;
    for (std::size_t i = 0; i < size && ascii; ++i) {
        ascii = text[i] < 0x80;
    }
    const std::size_t capacity = ascii ? size : 2 * size;
    auto* out = static_cast<unsigned char*>(sqlite3_malloc64(capacity + 1));
    if (out == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::size_t written =
        upperInto(text, size, out, static_cast<locale_t>(sqlite3_user_data(context)));
    sqlite3_result_text64(context, reinterpret_cast<const char*>(out), written, sqlite3_free,
                          SQLITE_UTF8);
}

// Deterministic, so that indexes may hold their results; innocuous, so that a schema may use
// them even where the schema is not trusted.
void registerFunction(sqlite3* db, const char* name,
                      void (*function)(sqlite3_context*, int, sqlite3_value**), void* userData) {
    const int rc = sqlite3_create_function_v2(db, name, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              userData, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw DataError(std::string("Cannot register ") + name + "(): " + sqlite3_errmsg(db));
    }
}

// Without the C.UTF-8 tables there is no unicode_upper(): the connection refuses to open
// rather than read and write the capital indexes with other keys.
void registerFunctions(sqlite3* db) {
    registerFunction(db, "reverse", reverseFunction, nullptr);
    const locale_t locale = unicodeLocale();
    if (locale == locale_t{}) {
        throw DataError("Cannot register unicode_upper(): the C.UTF-8 locale is missing");
    }
    registerFunction(db, "unicode_upper", unicodeUpperFunction, locale);
}

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether an index definition calls SQLite's upper() itself, not unicode_upper().
bool callsAsciiUpper(const std::string& definition) {
    static constexpr std::string_view call = "upper(";
    for (std::size_t at = 0; at + call.size() <= definition.size(); ++at) {
        if (equalsIgnoringCase(std::string_view(definition).substr(at, call.size()), call) &&
            (at == 0 || !isIdentifierCharacter(definition[at - 1]))) {
            return true;
        }
    }
    return false;
}

// The schema's statement that creates the named index, with the comments before it, or
// empty when the schema has none. Statements end at a semicolon that sqlite3_complete()
// finds outside quotes (the code indexes' punctuation list holds one).
std::string schemaIndexStatement(std::string_view name) {
    const std::string_view script = schemaScript(Dialect::SQLite);
    const std::string creates = "CREATE INDEX IF NOT EXISTS " + std::string(name);
    std::string statement;
    for (std::size_t start = 0, at = 0; (at = script.find(';', at)) != std::string_view::npos;) {
        ++at;
        statement.assign(script.substr(start, at - start));
        if (sqlite3_complete(statement.c_str()) == 0) {
            continue;
        }
        start = at;
        const std::size_t found = statement.find(creates);
        if (found != std::string::npos && found + creates.size() < statement.size() &&
            !isIdentifierCharacter(statement[found + creates.size()])) {
            return statement;
        }
    }
    return {};
}

// Whether an error met after the file opened comes from SQLite being unable to create or
// initialise the files it keeps beside a database in write-ahead logging (-wal, -shm).
bool companionFilesFailed(int extendedCode) {
    return extendedCode == SQLITE_READONLY_CANTINIT || extendedCode == SQLITE_READONLY_DIRECTORY ||
           extendedCode == SQLITE_READONLY_CANTLOCK || (extendedCode & 0xFF) == SQLITE_CANTOPEN;
}

std::string directoryOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const std::string& path, OpenMode mode) : path_(path) {
    sqlite3* handle = nullptr;
    // One connection is used by one thread at a time (the till's UI thread), so SQLite's own
    // per-call locking is pure cost.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateWhenMissing) {
        flags |= SQLITE_OPEN_CREATE;
    }
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    db_.reset(handle);
    if (rc != SQLITE_OK) {
        std::error_code ignored;
        if (mode == OpenMode::Existing && (rc & 0xFF) == SQLITE_CANTOPEN &&
            !std::filesystem::exists(path, ignored)) {
            throw DataError("Banco de dados não encontrado: " + path);
        }
        std::string reason = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        throw DataError("Cannot open the database '" + path + "': " + reason);
    }
    sqlite3_extended_result_codes(handle, 1);
    // Before the first statement: the index check below reads the schema, which another
    // till opening the file at the same moment may hold locked for an instant.
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    registerFunctions(handle);
    try {
        upgradeCapitalIndexes();
    } catch (const DataError& error) {
        rethrowSetUpFailure(error);
    }
}

SqliteConnection::~SqliteConnection() = default;

DataSet SqliteConnection::query(const std::string& sql, const Params& params) {
    return prepared(sql).query(params);
}

namespace {

class SqliteCursor : public RowCursor {
public:
    SqliteCursor(sqlite3* db, const std::string& sql, const Params& params)
        : statement_(db, sql), fields_(statement_.start(params)) {}

    const std::vector<FieldDef>& fields() const override { return fields_; }
    bool fetch(DataSet& into, std::size_t maxRows) override {
        return statement_.fetch(into, maxRows);
    }

private:
    SqliteStatement statement_;
    std::vector<FieldDef> fields_;
};

}  // namespace

std::unique_ptr<RowCursor> SqliteConnection::openCursor(const std::string& sql,
                                                        const Params& params) {
    return std::make_unique<SqliteCursor>(db_.get(), sql, params);
}

long long SqliteConnection::execute(const std::string& sql, const Params& params) {
    return prepared(sql).execute(params);
}

void SqliteConnection::prepareAhead(const std::string& sql) {
    prepared(sql);
}

void SqliteConnection::applySessionSettings() {
    // Pages are read through a memory map and up to 64 MB of them kept, so listing a large
    // client's consumers does not copy every page through read().
    try {
        executeScript(
            "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA mmap_size=268435456; "
            "PRAGMA cache_size=-65536;");
    } catch (const DataError& error) {
        rethrowSetUpFailure(error);
    }
}

void SqliteConnection::rethrowSetUpFailure(const DataError& error) const {
    if (!companionFilesFailed(sqlite3_extended_errcode(db_.get()))) {
        throw error;
    }
    const std::string name = std::filesystem::path(path_).filename().string();
    throw DataError("O banco de dados " + path_ + " não pode ser aberto: a pasta " +
                    directoryOf(path_) + " não permite gravação, e o SQLite precisa criar nela " +
                    "os arquivos " + name + "-wal e " + name + "-shm (" + error.what() + ")");
}

void SqliteConnection::begin() {
    executeScript("BEGIN IMMEDIATE");
}

void SqliteConnection::commit() {
    executeScript("COMMIT");
}

// SQLite may already have rolled back on its own (after some errors); there is then nothing
// left to undo and no error to report.
void SqliteConnection::rollback() {
    if (sqlite3_get_autocommit(db_.get()) == 0) {
        executeScript("ROLLBACK");
    }
}

void SqliteConnection::executeScript(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : sqlite3_errmsg(db_.get());
        sqlite3_free(error);
        throw DataError(message);
    }
}

std::vector<std::string> SqliteConnection::indexesWithAsciiUpper() {
    std::vector<std::string> names;
    DataSet indexes = query(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql LIKE '%upper(%'", {});
    for (indexes.first(); !indexes.eof(); indexes.next()) {
        std::string name = indexes.fieldByName("name").asString();
        if (callsAsciiUpper(indexes.fieldByName("sql").asString()) &&
            schemaIndexStatement(name).find("unicode_upper(") != std::string::npos) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// A database made before unicode_upper() holds capital indexes keyed by SQLite's upper().
// The lookups now compare unicode_upper(), so those indexes would never serve them (every
// lookup a full scan), and they would still accept writers that lack the function. Each is
// dropped and created again as the schema now has it, in one transaction: a failure leaves
// the old indexes, and a till opening the database meanwhile waits for the write lock and
// then finds nothing left to do. Once done, this costs one read of the schema table. A
// read-only database is left as it is: its lookups still find the same consumers, by scan.
void SqliteConnection::upgradeCapitalIndexes() {
    if (sqlite3_db_readonly(db_.get(), "main") == 1 || indexesWithAsciiUpper().empty()) {
        return;
    }
    try {
        begin();
        for (const std::string& name : indexesWithAsciiUpper()) {
            executeScript("DROP INDEX \"" + name + "\"");
            executeScript(schemaIndexStatement(name));
        }
        commit();
    } catch (const DataError& error) {
        try {
            rollback();
        } catch (const DataError&) {
            // Closing the connection, which the caller's failure does, ends the transaction.
        }
        sqlite3_busy_timeout(db_.get(), 0);
        throw DataError(std::string("Cannot rebuild the capital indexes with unicode_upper(): ") +
                        error.what());
    }
    sqlite3_busy_timeout(db_.get(), 0);
}

SqliteStatement& SqliteConnection::prepared(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) {
        return *it->second;
    }
    auto statement = std::make_unique<SqliteStatement>(db_.get(), sql);
    if (statements_.size() >= maxCachedStatements) {
        statements_.clear();
    }
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

}  // namespace consumidor::db
