#include "db/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace consumidor::db {

namespace {

std::string upperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// The field type a declared column type stands for; nothing for an expression column.
// Checked in this order so that "DATETIME" is a date-time and "CHARACTER VARYING" a text.
std::optional<FieldType> declaredType(const char* declared) {
    if (declared == nullptr) {
        return std::nullopt;
    }
    std::string type = upperCase(declared);
    auto has = [&type](std::string_view word) { return type.find(word) != std::string::npos; };
    if (has("BOOL")) {
        return FieldType::Boolean;
    }
    if (has("DATE") || has("TIME")) {
        return FieldType::DateTime;
    }
    if (has("CHAR") || has("TEXT") || has("CLOB")) {
        return FieldType::Text;
    }
    if (has("INT")) {
        return FieldType::Integer;
    }
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) {
        return FieldType::Float;
    }
    return FieldType::Text;
}

// The width in "VARCHAR(21)"; 0 when none is declared.
int declaredSize(const char* declared) {
    if (declared == nullptr) {
        return 0;
    }
    std::string_view type(declared);
    std::size_t open = type.find('(');
    if (open == std::string_view::npos) {
        return 0;
    }
    int size = 0;
    for (std::size_t i = open + 1;
         i < type.size() && std::isdigit(static_cast<unsigned char>(type[i])); ++i) {
        size = std::min(size * 10 + (type[i] - '0'), 1'000'000);
    }
    return size;
}

FieldType storedType(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER:
            return FieldType::Integer;
        case SQLITE_FLOAT:
            return FieldType::Float;
        default:
            return FieldType::Text;
    }
}

// Resets the statement when a use ends, however it ends.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

bool onlyBlanksOrSemicolons(const char* text) {
    for (; *text != '\0'; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') {
            return false;
        }
    }
    return true;
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1),
                           SQLITE_PREPARE_PERSISTENT, &stmt_, &tail) != SQLITE_OK) {
        fail();
    }
    if (stmt_ == nullptr) {
        throw DataError("Empty SQL statement");
    }
    if (tail != nullptr && !onlyBlanksOrSemicolons(tail)) {
        sqlite3_finalize(stmt_);
        throw DataError("Several SQL statements in one text; run them one by one");
    }
    describeColumns();
    const int markers = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= markers; ++i) {
        // Nameless markers ("?") never match a parameter name: they stay null.
        const char* marker = sqlite3_bind_parameter_name(stmt_, i);
        markerNames_.emplace_back(marker != nullptr ? marker + 1 : "");
    }
}

void SqliteStatement::describeColumns() {
    describedAtPreparation_ = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int count = sqlite3_column_count(stmt_);
    columns_.assign(static_cast<std::size_t>(count), FieldDef{});
    typedByFirstRow_.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        FieldDef& field = columns_[static_cast<std::size_t>(i)];
        const char* declared = sqlite3_column_decltype(stmt_, i);
        field.name = sqlite3_column_name(stmt_, i);
        field.size = declaredSize(declared);
        const auto type = declaredType(declared);
        field.type = type.value_or(FieldType::Text);
        typedByFirstRow_[static_cast<std::size_t>(i)] = !type;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

DataSet SqliteStatement::query(const Params& params) {
    ResetOnExit resetter(stmt_);
    bind(params);
    bool hasRow = step();
    DataSet rows(fieldsOfFirstRow(hasRow));
    for (; hasRow; hasRow = step()) {
        DataSet::RowAppender row(rows);
        readRow(row);
        row.finish();
    }
    rows.first();
    return rows;
}

std::vector<FieldDef> SqliteStatement::start(const Params& params) {
    reset();
    bind(params);
    rowReady_ = step();
    return fieldsOfFirstRow(rowReady_);
}

bool SqliteStatement::fetch(DataSet& into, std::size_t maxRows) {
    for (std::size_t n = 0; rowReady_ && n < maxRows; ++n) {
        DataSet::RowAppender row(into);
        readRow(row);
        row.finish();
        rowReady_ = step();
    }
    if (!rowReady_) {
        reset();  // the read lock goes with the last row
    }
    return rowReady_;
}

long long SqliteStatement::execute(const Params& params) {
    ResetOnExit resetter(stmt_);
    bind(params);
    while (step()) {
    }
    return sqlite3_changes64(db_);
}

void SqliteStatement::bind(const Params& params) {
    for (const auto& [name, value] : params) {
        if (const int index = markerIndex(name); index > 0) {
            bindValue(index, value);
        }
    }
}

// The marker's index as SQLite counts them (from 1); 0 when the statement has none so named.
// A name written at several places is one marker.
int SqliteStatement::markerIndex(const std::string& name) const {
    const auto found = std::find(markerNames_.begin(), markerNames_.end(), name);
    return found == markerNames_.end() ? 0 : static_cast<int>(found - markerNames_.begin()) + 1;
}

void SqliteStatement::bindValue(int index, const Value& value) {
    struct Binder {
        sqlite3_stmt* stmt;
        int index;
        int text(const std::string& s) const {
            return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        int operator()(std::monostate) const { return sqlite3_bind_null(stmt, index); }
        int operator()(const std::string& s) const { return text(s); }
        int operator()(std::int64_t i) const { return sqlite3_bind_int64(stmt, index, i); }
        int operator()(double d) const { return sqlite3_bind_double(stmt, index, d); }
        int operator()(bool b) const { return sqlite3_bind_int(stmt, index, b ? 1 : 0); }
        int operator()(DateTime t) const { return text(isoText(t)); }  // as the columns hold it
    };
    if (std::visit(Binder{stmt_, index}, value) != SQLITE_OK) {
        fail();
    }
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail();
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// Declared column types decide; a column without one (an expression) takes the storage class
// of its first row, and is text when there is no row or the first value is null.
std::vector<FieldDef> SqliteStatement::fieldsOfFirstRow(bool hasRow) {
    if (sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0) != describedAtPreparation_) {
        describeColumns();
    }
    std::vector<FieldDef> fields = columns_;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (typedByFirstRow_[i]) {
            fields[i].type =
                storedType(hasRow ? sqlite3_column_type(stmt_, static_cast<int>(i)) : SQLITE_NULL);
        }
    }
    return fields;
}

// Each cell is read through its sqlite3_value: the connection is entered once per cell, where
// sqlite3_column_type, _text and _bytes would each enter and leave it. Such a value may be read
// only while no other thread uses the connection, which holds: a connection serves one thread
// at a time. Texts go to the dataset straight from SQLite's buffer.
void SqliteStatement::readRow(DataSet::RowAppender& row) const {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        sqlite3_value* cell = sqlite3_column_value(stmt_, i);
        switch (sqlite3_value_type(cell)) {
            case SQLITE_NULL:
                row.appendNull();
                break;
            case SQLITE_INTEGER:
                row.appendInteger(sqlite3_value_int64(cell));
                break;
            case SQLITE_FLOAT:
                row.appendFloat(sqlite3_value_double(cell));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
                const auto size = static_cast<std::size_t>(sqlite3_value_bytes(cell));
                row.appendText(text == nullptr ? std::string_view() : std::string_view(text, size));
            }
        }
    }
}

void SqliteStatement::fail() const {
    const int code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) {
        throw DuplicateKey(sqlite3_errmsg(db_));
    }
    throw DataError(sqlite3_errmsg(db_));
}

}  // namespace consumidor::db
