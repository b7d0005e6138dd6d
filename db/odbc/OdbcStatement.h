#pragma once
// One prepared ODBC statement, kept for reuse: its ":NAME" markers became "?" once, when it
// was prepared, and each run binds the values by name again.

#include <string_view>

#include "db/Connection.h"
#include "db/odbc/OdbcHandle.h"
#include "db/odbc/PositionalSql.h"

namespace consumidor::db {

class OdbcStatement {
public:
    // Prepares the statement on the connection; throws DataError with the server's reason.
    OdbcStatement(const OdbcHandle& connection, std::string_view sql);

    // Binds (a marker whose name params lacks binds null), runs and fetches every row.
    DataSet query(const Params& params);
    // Binds and runs; returns the number of rows changed.
    long long execute(const Params& params);

private:
    void run(const Params& params);

    PositionalSql sql_;
    OdbcHandle handle_;
};

}  // namespace consumidor::db
