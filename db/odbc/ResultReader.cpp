#include "db/odbc/ResultReader.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcTimestamp.h"

namespace consumidor::db {

namespace {

constexpr SQLULEN maxTextSize = 1'000'000;
constexpr std::size_t textPiece = 4096;
constexpr SQLSMALLINT maxNameLength = 256;
// Rows travel from the driver in blocks of bound buffers of about this many bytes, so that a
// result of thousands of rows takes a few calls instead of one per cell.
constexpr std::size_t blockBytes = 512 * 1024;
constexpr std::size_t maxBlockRows = 256;
// A text declared wider than this (or of no declared width) is a long text: the block keeps
// its first bytes and a longer value is read whole, in pieces, from the driver.
constexpr int maxBoundTextChars = 1000;
constexpr SQLLEN longTextStart = 1024;
constexpr SQLLEN utf8BytesPerChar = 4;

}  // namespace

// A result column: how the dataset keeps it and how the driver hands it over.
struct Column {
    FieldDef field;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
};

namespace {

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

// A numeric attribute of a result column.
SQLLEN columnAttribute(const OdbcHandle& statement, SQLUSMALLINT number, SQLUSMALLINT attribute) {
    SQLLEN value = 0;
    check(SQLColAttribute(statement.get(), number, attribute, nullptr, 0, nullptr, &value),
          statement);
    return value;
}

// The column's concise SQL type. Asking for it (or for the nullability) makes psqlODBC look
// the column's table up in the server's catalogue, a query of its own once per table and
// session, so that the first statements of a session would wait for a round trip per table
// they read. The verbose type is the concise one for every type but a date or a time, whose
// concise type alone tells a date from a time and a timestamp.
SQLSMALLINT conciseTypeOf(const OdbcHandle& statement, SQLUSMALLINT number) {
    const auto type = static_cast<SQLSMALLINT>(columnAttribute(statement, number, SQL_DESC_TYPE));
    if (type != SQL_DATETIME) {
        return type;
    }
    return static_cast<SQLSMALLINT>(columnAttribute(statement, number, SQL_DESC_CONCISE_TYPE));
}

Column describeColumn(const OdbcHandle& statement, SQLUSMALLINT number) {
    std::array<SQLCHAR, maxNameLength> name{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLULEN columnSize = 0;
    Column column;
    check(SQLDescribeCol(statement.get(), number, name.data(), maxNameLength, &nameLength, nullptr,
                         &columnSize, &decimalDigits, nullptr),
          statement);
    column.sqlType = conciseTypeOf(statement, number);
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

// How the rows come from the driver: a block of bound buffers at a time, or one cell at a time.
class ResultCursor::Reader {
public:
    virtual ~Reader() = default;
    // Appends up to maxRows rows; false once the result has no more.
    virtual bool read(DataSet& rows, std::size_t maxRows) = 0;
};

namespace {

// Every cell read on its own: for drivers that cannot read a bound column again.
class CellReader : public ResultCursor::Reader {
public:
    CellReader(const OdbcHandle& statement, const std::vector<Column>& columns)
        : statement_(statement), columns_(columns), row_(columns.size()) {}

    bool read(DataSet& rows, std::size_t maxRows) override {
        for (std::size_t n = 0; n < maxRows; ++n) {
            if (!fetchRow(statement_)) {
                return false;
            }
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                readCell(statement_, static_cast<SQLUSMALLINT>(i + 1), columns_[i], row_[i]);
            }
            rows.appendRow(row_);
        }
        return true;
    }

private:
    const OdbcHandle& statement_;
    const std::vector<Column>& columns_;
    std::vector<Value> row_;
};

SQLSMALLINT boundTypeOf(const Column& column) {
    switch (column.field.type) {
        case FieldType::Integer:
            return SQL_C_SBIGINT;
        case FieldType::Float:
            return SQL_C_DOUBLE;
        case FieldType::Boolean:
            return SQL_C_BIT;
        case FieldType::DateTime:
            return column.sqlType == SQL_TYPE_TIME ? SQL_C_TYPE_TIME : SQL_C_TYPE_TIMESTAMP;
        case FieldType::Text:
            return SQL_C_CHAR;
    }
    return SQL_C_CHAR;
}

// Bytes of one cell's buffer; a text's buffer holds its terminating zero too.
SQLLEN cellWidthOf(const Column& column) {
    switch (column.field.type) {
        case FieldType::Integer:
            return sizeof(std::int64_t);
        case FieldType::Float:
            return sizeof(double);
        case FieldType::Boolean:
            return sizeof(unsigned char);
        case FieldType::DateTime:
            return column.sqlType == SQL_TYPE_TIME ? sizeof(SQL_TIME_STRUCT)
                                                   : sizeof(SQL_TIMESTAMP_STRUCT);
        case FieldType::Text:
            break;
    }
    const int chars = column.field.size;
    const bool bounded = chars > 0 && chars <= maxBoundTextChars;
    return (bounded ? chars * utf8BytesPerChar : longTextStart) + 1;
}

// One column's buffers for a block of rows.
struct BoundColumn {
    Column column;
    SQLSMALLINT cType;
    SQLLEN width;
    std::vector<char> cells;
    std::vector<SQLLEN> indicators;

    const char* cell(std::size_t row) const { return cells.data() + row * width; }
    template <class T>
    T fixed(std::size_t row) const {
        T value;
        std::memcpy(&value, cell(row), sizeof value);
        return value;
    }
};

// Reads a result in blocks of rows through bound buffers (column-wise binding). The statement
// gets its single-row, unbound state back when the reader goes, since it is kept for reuse.
class BlockReader : public ResultCursor::Reader {
public:
    BlockReader(const OdbcHandle& statement, const std::vector<Column>& columns,
                bool positionsInBlocks)
        : statement_(statement) {
        SQLLEN rowBytes = 0;
        for (const Column& column : columns) {
            rowBytes += cellWidthOf(column) + static_cast<SQLLEN>(sizeof(SQLLEN));
        }
        blockRows_ = positionsInBlocks
                         ? std::clamp<std::size_t>(blockBytes / static_cast<std::size_t>(rowBytes),
                                                   1, maxBlockRows)
                         : 1;
        statuses_.resize(blockRows_);
        setAttribute(SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN);
        setAttribute(SQL_ATTR_ROW_ARRAY_SIZE, blockRows_);
        check(SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0),
              statement_);
        check(SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_STATUS_PTR, statuses_.data(), 0),
              statement_);
        for (const Column& column : columns) {
            bind(column);
        }
    }
    ~BlockReader() override {
        SQLFreeStmt(statement_.get(), SQL_UNBIND);
        SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1),
                       0);
        SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    }
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // A block's rows beyond maxRows wait in the buffers for the next read.
    bool read(DataSet& rows, std::size_t maxRows) override {
        std::vector<Value> row(columns_.size());
        for (std::size_t n = 0; n < maxRows; ++n) {
            if (next_ == fetched_) {
                next_ = 0;
                if (!fetchRow(statement_)) {
                    fetched_ = 0;
                    return false;
                }
            }
            requireRowRead(next_);
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                readBoundCell(next_, i, row[i]);
            }
            rows.appendRow(row);
            ++next_;
        }
        return true;
    }

private:
    void setAttribute(SQLINTEGER attribute, SQLULEN value) {
        check(SQLSetStmtAttr(statement_.get(), attribute, reinterpret_cast<SQLPOINTER>(value), 0),
              statement_);
    }

    void bind(const Column& column) {
        BoundColumn& bound = columns_.emplace_back(BoundColumn{
            column, boundTypeOf(column), cellWidthOf(column),
            std::vector<char>(blockRows_ * static_cast<std::size_t>(cellWidthOf(column))),
            std::vector<SQLLEN>(blockRows_)});
        check(SQLBindCol(statement_.get(), static_cast<SQLUSMALLINT>(columns_.size()), bound.cType,
                         bound.cells.data(), bound.width, bound.indicators.data()),
              statement_);
    }

    // A row the driver could not read carries its reason in the statement's diagnostics.
    void requireRowRead(std::size_t row) const {
        if (statuses_[row] == SQL_ROW_ERROR) {
            check(SQL_ERROR, statement_);
        }
    }

    void readBoundCell(std::size_t row, std::size_t index, Value& cell) {
        const BoundColumn& bound = columns_[index];
        const SQLLEN indicator = bound.indicators[row];
        if (indicator == SQL_NULL_DATA) {
            cell = std::monostate{};
            return;
        }
        switch (bound.column.field.type) {
            case FieldType::Integer:
                cell = bound.fixed<std::int64_t>(row);
                return;
            case FieldType::Float:
                cell = bound.fixed<double>(row);
                return;
            case FieldType::Boolean:
                cell = bound.fixed<unsigned char>(row) != 0;
                return;
            case FieldType::DateTime:
                cell = bound.column.sqlType == SQL_TYPE_TIME
                           ? fromTime(bound.fixed<SQL_TIME_STRUCT>(row))
                           : fromTimestamp(bound.fixed<SQL_TIMESTAMP_STRUCT>(row));
                return;
            case FieldType::Text:
                return readBoundText(row, index, indicator, cell);
        }
    }

    // A text longer than its buffer is read again whole from the driver, in pieces.
    void readBoundText(std::size_t row, std::size_t index, SQLLEN indicator, Value& cell) {
        const BoundColumn& bound = columns_[index];
        if (indicator != SQL_NO_TOTAL && indicator < bound.width) {
            cell = std::string(bound.cell(row), static_cast<std::size_t>(indicator));
            return;
        }
        if (blockRows_ > 1) {
            check(SQLSetPos(statement_.get(), static_cast<SQLSETPOSIROW>(row + 1), SQL_POSITION,
                            SQL_LOCK_NO_CHANGE),
                  statement_);
        }
        readTextCell(statement_, static_cast<SQLUSMALLINT>(index + 1), cell);
    }

    const OdbcHandle& statement_;
    std::size_t blockRows_ = 1;
    SQLULEN fetched_ = 0;
    std::size_t next_ = 0;  // the block's first row not yet read
    std::vector<SQLUSMALLINT> statuses_;
    std::vector<BoundColumn> columns_;
};

}  // namespace

FetchAbility fetchAbilityOf(const OdbcHandle& connection) {
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection.get(), SQL_GETDATA_EXTENSIONS, &extensions,
                                  sizeof extensions, nullptr))) {
        return {};
    }
    return {.rereadsBoundColumns = (extensions & SQL_GD_BOUND) != 0,
            .positionsInBlocks = (extensions & SQL_GD_BLOCK) != 0};
}

ResultCursor::ResultCursor(const OdbcHandle& statement, FetchAbility ability)
    : columns_(std::make_unique<std::vector<Column>>(describeColumns(statement))) {
    for (const auto& column : *columns_) {
        fields_.push_back(column.field);
    }
    if (columns_->empty()) {
        return;
    }
    if (ability.rereadsBoundColumns) {
        reader_ = std::make_unique<BlockReader>(statement, *columns_, ability.positionsInBlocks);
    } else {
        reader_ = std::make_unique<CellReader>(statement, *columns_);
    }
}

ResultCursor::~ResultCursor() = default;

bool ResultCursor::fetch(DataSet& into, std::size_t maxRows) {
    if (reader_ && !reader_->read(into, maxRows)) {
        reader_.reset();
    }
    return reader_ != nullptr;
}

DataSet fetchAll(const OdbcHandle& statement, FetchAbility ability) {
    ResultCursor cursor(statement, ability);
    DataSet rows(cursor.fields());
    cursor.fetch(rows, std::numeric_limits<std::size_t>::max());
    rows.first();
    return rows;
}

}  // namespace consumidor::db
