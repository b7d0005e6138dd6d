#pragma once
// Reads the rows of an executed ODBC statement into a dataset. Field types come from the
// columns' SQL types; texts of any length are read whole. Rows come in blocks through bound
// buffers where the driver can read a bound column again (for a text longer than its buffer),
// and one cell at a time where it cannot.

#include "db/CoreTypes.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

// What a driver allows beside bound columns (its SQL_GETDATA_EXTENSIONS).
struct FetchAbility {
    bool rereadsBoundColumns = false;  // SQLGetData on a bound column
    bool positionsInBlocks = false;    // SQLGetData on any row of a block, after SQLSetPos
};

FetchAbility fetchAbilityOf(const OdbcHandle& connection);

// Every row of the statement's result, cursor on the first; an open dataset without fields
// when the statement returns no result.
DataSet fetchAll(const OdbcHandle& statement, FetchAbility ability);

}  // namespace consumidor::db
