#include "db/odbc/ResultReader.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>

#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcTimestamp.h"

namespace consumidor::db {

namespace {

constexpr SQLULEN maxTextSize = 1'000'000;
constexpr std::size_t textPiece = 4096;
constexpr SQLSMALLINT maxNameLength = 256;

// A result column: how the dataset keeps it and how the driver hands it over.
struct Column {
    FieldDef field;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
};

FieldType fieldTypeOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return FieldType::Integer;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            return FieldType::Float;
        case SQL_BIT:
            return FieldType::Boolean;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
            return FieldType::DateTime;
        default:
            return FieldType::Text;
    }
}

// The declared width of a character column; 0 for long text and everything else.
int textSizeOf(SQLSMALLINT sqlType, SQLULEN columnSize) {
    switch (sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
            return static_cast<int>(std::min(columnSize, maxTextSize));
        default:
            return 0;
    }
}

Column describeColumn(const OdbcHandle& statement, SQLUSMALLINT number) {
    std::array<SQLCHAR, maxNameLength> name{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = 0;
    SQLULEN columnSize = 0;
    Column column;
    check(SQLDescribeCol(statement.get(), number, name.data(), maxNameLength, &nameLength,
                         &column.sqlType, &columnSize, &decimalDigits, &nullable),
          statement);
    column.field.name = reinterpret_cast<const char*>(name.data());
    column.field.type = fieldTypeOf(column.sqlType);
    column.field.size = textSizeOf(column.sqlType, columnSize);
    return column;
}

std::vector<Column> describeColumns(const OdbcHandle& statement) {
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(statement.get(), &count), statement);
    std::vector<Column> columns;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        columns.push_back(describeColumn(statement, static_cast<SQLUSMALLINT>(i)));
    }
    return columns;
}

// Reads a fixed-size value; false for null.
template <class T>
bool readFixed(const OdbcHandle& statement, SQLUSMALLINT number, SQLSMALLINT cType, T& out) {
    SQLLEN indicator = 0;
    check(SQLGetData(statement.get(), number, cType, &out, sizeof out, &indicator), statement);
    return indicator != SQL_NULL_DATA;
}

// Reads a text in pieces until the driver has handed over all of it; false for null. The
// driver ends every piece with a terminating zero, which is not part of the text.
bool readText(const OdbcHandle& statement, SQLUSMALLINT number, std::string& out) {
    std::array<char, textPiece> piece{};
    out.clear();
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(statement.get(), number, SQL_C_CHAR, piece.data(),
                                  static_cast<SQLLEN>(piece.size()), &indicator);
        if (rc == SQL_NO_DATA) {
            return true;
        }
        check(rc, statement);
        if (indicator == SQL_NULL_DATA) {
            return false;
        }
        bool whole =
            indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < piece.size();
        out.append(piece.data(), whole ? static_cast<std::size_t>(indicator) : piece.size() - 1);
        if (whole) {
            return true;
        }
    }
}

// Reads a text into a row cell, reusing the cell's buffer from the previous row.
void readTextCell(const OdbcHandle& statement, SQLUSMALLINT number, Value& cell) {
    if (!std::holds_alternative<std::string>(cell)) {
        cell.emplace<std::string>();
    }
    if (!readText(statement, number, std::get<std::string>(cell))) {
        cell = std::monostate{};
    }
}

template <class T, class Convert>
void readFixedCell(const OdbcHandle& statement, SQLUSMALLINT number, SQLSMALLINT cType, Value& cell,
                   Convert convert) {
    T raw{};
    if (readFixed(statement, number, cType, raw)) {
        cell = convert(raw);
    } else {
        cell = std::monostate{};
    }
}

void readCell(const OdbcHandle& statement, SQLUSMALLINT number, const Column& column, Value& cell) {
    auto same = [](auto v) { return v; };
    switch (column.field.type) {
        case FieldType::Integer:
            return readFixedCell<std::int64_t>(statement, number, SQL_C_SBIGINT, cell, same);
        case FieldType::Float:
            return readFixedCell<double>(statement, number, SQL_C_DOUBLE, cell, same);
        case FieldType::Boolean:
            return readFixedCell<unsigned char>(statement, number, SQL_C_BIT, cell,
                                                [](unsigned char b) { return b != 0; });
        case FieldType::DateTime:
            if (column.sqlType == SQL_TYPE_TIME) {
                return readFixedCell<SQL_TIME_STRUCT>(statement, number, SQL_C_TYPE_TIME, cell,
                                                      fromTime);
            }
            return readFixedCell<SQL_TIMESTAMP_STRUCT>(statement, number, SQL_C_TYPE_TIMESTAMP,
                                                       cell, fromTimestamp);
        case FieldType::Text:
            return readTextCell(statement, number, cell);
    }
}

bool fetchRow(const OdbcHandle& statement) {
    SQLRETURN rc = SQLFetch(statement.get());
    if (rc == SQL_NO_DATA) {
        return false;
    }
    check(rc, statement);
    return true;
}

}  // namespace

DataSet fetchAll(const OdbcHandle& statement) {
    std::vector<Column> columns = describeColumns(statement);
    std::vector<FieldDef> fields;
    for (const auto& column : columns) {
        fields.push_back(column.field);
    }
    DataSet rows(std::move(fields));
    if (columns.empty()) {
        return rows;
    }
    std::vector<Value> row(columns.size());
    while (fetchRow(statement)) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            readCell(statement, static_cast<SQLUSMALLINT>(i + 1), columns[i], row[i]);
        }
        rows.appendRow(row);
    }
    rows.first();
    return rows;
}

}  // namespace consumidor::db
