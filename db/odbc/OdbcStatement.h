#pragma once
// One prepared ODBC statement, kept for reuse: its ":NAME" markers became "?" once, when it
// was prepared, and each run binds the values by name again.

#include <chrono>
#include <string_view>

#include "db/Connection.h"
#include "db/odbc/OdbcHandle.h"
#include "db/odbc/PositionalSql.h"
#include "db/odbc/ResultReader.h"

namespace consumidor::db {

class OdbcStatement {
public:
    // Prepares the statement on the connection, each run bounded by the timeout (zero: no
    // bound); throws DataError with the server's reason.
    OdbcStatement(const OdbcHandle& connection, std::string_view sql, std::chrono::seconds timeout);

    // Binds (a marker whose name params lacks binds null), runs and fetches every row.
    DataSet query(const Params& params);
    // Binds and runs, leaving the result open to be read by a cursor over handle().
    void start(const Params& params) { run(params); }
    const OdbcHandle& handle() const { return handle_; }
    FetchAbility fetchAbility() const { return fetchAbility_; }
    // Binds and runs; returns the number of rows changed.
    long long execute(const Params& params);

private:
    void run(const Params& params);

    PositionalSql sql_;
    OdbcHandle handle_;
    FetchAbility fetchAbility_;
};

// Asks the driver to give up on the statement's runs after the timeout (zero: never). A
// driver that cannot bound statements keeps running them unbounded.
void limitDuration(const OdbcHandle& statement, std::chrono::seconds timeout);

}  // namespace consumidor::db
