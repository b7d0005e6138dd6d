#include "db/odbc/OdbcStatement.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "db/odbc/BoundParameters.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/ResultReader.h"

namespace consumidor::db {

namespace {

// Closes the statement's cursor when a use ends, however it ends, so that it holds no
// server resources between runs.
class CloseCursorOnExit {
public:
    explicit CloseCursorOnExit(const OdbcHandle& statement) : statement_(statement) {}
    ~CloseCursorOnExit() { SQLFreeStmt(statement_.get(), SQL_CLOSE); }
    CloseCursorOnExit(const CloseCursorOnExit&) = delete;
    CloseCursorOnExit& operator=(const CloseCursorOnExit&) = delete;

private:
    const OdbcHandle& statement_;
};

}  // namespace

void limitDuration(const OdbcHandle& statement, std::chrono::seconds timeout) {
    // A refusal (or "option value changed") leaves the driver's own behaviour: not an error.
    SQLSetStmtAttr(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout.count())), 0);
}

OdbcStatement::OdbcStatement(const OdbcHandle& connection, std::string_view sql,
                             std::chrono::seconds timeout)
    : sql_(toPositional(sql)),
      handle_(HandleKind::Statement, &connection),
      fetchAbility_(fetchAbilityOf(connection)) {
    limitDuration(handle_, timeout);
    check(SQLPrepare(handle_.get(), reinterpret_cast<SQLCHAR*>(sql_.text.data()),
                     static_cast<SQLINTEGER>(sql_.text.size())),
          handle_);
}

DataSet OdbcStatement::query(const Params& params) {
    CloseCursorOnExit closer(handle_);
    run(params);
    return fetchAll(handle_, fetchAbility_);
}

long long OdbcStatement::execute(const Params& params) {
    CloseCursorOnExit closer(handle_);
    run(params);
    SQLLEN changed = 0;
    check(SQLRowCount(handle_.get(), &changed), handle_);
    return std::max<SQLLEN>(changed, 0);  // -1: a statement that changes no rows
}

// A statement that changes no rows ends with "no data", which is not a failure.
void OdbcStatement::run(const Params& params) {
    BoundParameters bound(handle_, sql_.names, params);
    SQLRETURN rc = SQLExecute(handle_.get());
    if (rc != SQL_NO_DATA) {
        check(rc, handle_);
    }
}

}  // namespace consumidor::db
