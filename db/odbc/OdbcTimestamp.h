#pragma once
// Date-times as ODBC exchanges them: broken-down fields with the fraction in nanoseconds.

#include <sql.h>

#include "db/CoreTypes.h"

namespace consumidor::db {

SQL_TIMESTAMP_STRUCT toTimestamp(DateTime t);
DateTime fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts);
// A time of day on day zero of client-dataset date-time fields, 30/12/1899, as a time column
// reads.
DateTime fromTime(const SQL_TIME_STRUCT& t);

}  // namespace consumidor::db
