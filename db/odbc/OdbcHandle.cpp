/*
 * Allocates and frees ODBC handles behind the plain types of OdbcHandle.h. An environment is
 * allocated without a parent and declares ODBC 3 behaviour at once; connection and statement
 * handles are allocated under their parent, whose diagnostics explain a refusal.
 */
#include "db/odbc/OdbcHandle.h"

#include <sql.h>
#include <sqlext.h>

#include <type_traits>

#include "db/odbc/OdbcDiagnostics.h"

namespace consumidor::db {

// These checks keep HandleKind's numbers, and the header's plain void* and short, equal to ODBC's
// own types, so the casts between them hold.
static_assert(static_cast<short>(HandleKind::Environment) == SQL_HANDLE_ENV);
static_assert(static_cast<short>(HandleKind::Connection) == SQL_HANDLE_DBC);
static_assert(static_cast<short>(HandleKind::Statement) == SQL_HANDLE_STMT);
static_assert(std::is_same_v<SQLHANDLE, void*> && std::is_same_v<SQLRETURN, short>);

OdbcHandle::OdbcHandle(HandleKind kind, const OdbcHandle* parent) : kind_(kind) {
    SQLHANDLE parentHandle = parent != nullptr ? parent->get() : SQL_NULL_HANDLE;
    SQLRETURN rc = SQLAllocHandle(type(), parentHandle, &handle_);
    if (!SQL_SUCCEEDED(rc)) {
        handle_ = nullptr;
        if (parent == nullptr) {
            throw DataError("Cannot start the ODBC driver manager");
        }
        check(rc, *parent, "Cannot allocate an ODBC handle");
    }
    if (kind == HandleKind::Environment) {
        declareOdbc3();
    }
}

// The driver manager wants to know before anything else which ODBC behaviour the
// application expects (SQLSTATEs, date-time type codes).
void OdbcHandle::declareOdbc3() {
    SQLRETURN rc = SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(rc)) {
        // The constructor throws next, so the destructor never runs and the handle must be freed
        // here.
        SQLFreeHandle(type(), handle_);
        handle_ = nullptr;
        throw DataError("The ODBC driver manager does not offer ODBC 3");
    }
}

OdbcHandle::~OdbcHandle() {
    if (handle_ == nullptr) {
        return;
    }
    if (kind_ == HandleKind::Connection) {
        SQLDisconnect(handle_);  // refused harmlessly by a handle that never connected
    }
    SQLFreeHandle(type(), handle_);
}

}  // namespace consumidor::db
