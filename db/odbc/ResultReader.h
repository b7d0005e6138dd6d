#pragma once
// Reads the rows of an executed ODBC statement into a dataset. Field types come from the
// columns' SQL types; texts of any length are read whole. Rows come in blocks through bound
// buffers where the driver can read a bound column again (for a text longer than its buffer),
// and one cell at a time where it cannot.

#include <memory>
#include <vector>

#include "db/CoreTypes.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

// What a driver allows beside bound columns (its SQL_GETDATA_EXTENSIONS).
struct FetchAbility {
    bool rereadsBoundColumns = false;  // SQLGetData on a bound column
    bool positionsInBlocks = false;    // SQLGetData on any row of a block, after SQLSetPos
};

FetchAbility fetchAbilityOf(const OdbcHandle& connection);

struct Column;

// The rows of an executed statement's result, read as they are asked for: the statement stays
// open (and must outlive the cursor) until the last row has been read.
class ResultCursor {
public:
    class Reader;

    ResultCursor(const OdbcHandle& statement, FetchAbility ability);
    ~ResultCursor();
    ResultCursor(const ResultCursor&) = delete;
    ResultCursor& operator=(const ResultCursor&) = delete;

    // No fields when the statement returns no result.
    const std::vector<FieldDef>& fields() const { return fields_; }
    // Appends up to maxRows rows; false once the result has no more.
    bool fetch(DataSet& into, std::size_t maxRows);

private:
    std::unique_ptr<std::vector<Column>> columns_;  // the readers keep references into it
    std::vector<FieldDef> fields_;
    std::unique_ptr<Reader> reader_;  // gone once the last row has been read
};

// Every row of the statement's result, cursor on the first; an open dataset without fields
// when the statement returns no result.
DataSet fetchAll(const OdbcHandle& statement, FetchAbility ability);

}  // namespace consumidor::db
