#pragma once
// Reads the rows of an executed ODBC statement into a dataset. Field types come from the
// columns' SQL types; texts of any length are read whole, piece by piece.

#include "db/CoreTypes.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

// Every row of the statement's result, cursor on the first; an open dataset without fields
// when the statement returns no result.
DataSet fetchAll(const OdbcHandle& statement);

}  // namespace consumidor::db
