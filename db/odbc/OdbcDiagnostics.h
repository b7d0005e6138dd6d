#pragma once
// What a failed ODBC call left behind: the driver's diagnostic records, turned into the data
// layer's error. Messages carry the server's own words and SQLSTATEs, never the connection
// string, which holds credentials.

#include <string>
#include <string_view>
#include <vector>

#include "db/CoreTypes.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

struct OdbcDiagnostic {
    std::string state;     // the five-character SQLSTATE
    std::string message;   // the driver's or server's text
    long nativeError = 0;  // the server's own error number
};

// The diagnostic records the last call on a handle left.
std::vector<OdbcDiagnostic> diagnosticsOf(const OdbcHandle& handle);

class OdbcError : public DataError {
public:
    // `context` leads the message when given ("Cannot connect to the database").
    OdbcError(std::string_view context, std::vector<OdbcDiagnostic> diagnostics);

    const std::vector<OdbcDiagnostic>& diagnostics() const { return diagnostics_; }
    // Whether the session with the server is gone: a connection-class SQLSTATE (08xxx), or
    // PostgreSQL's states for a session the server ended (57P01 to 57P03).
    bool connectionLost() const;

private:
    std::vector<OdbcDiagnostic> diagnostics_;
};

// Whether the diagnostics report a broken primary or unique key: SQLSTATE 23505 (PostgreSQL
// and the drivers that follow SQL:2003), or the integrity class 23000 with the server's own
// number for it (SQL Server 2627 for a key constraint and 2601 for a unique index, Oracle's
// ORA-00001). Other integrity failures (a foreign key, a null) are not.
bool isDuplicateKey(const std::vector<OdbcDiagnostic>& diagnostics);

// Throws OdbcError with the handle's diagnostics unless the return code is a success;
// DuplicateKey, with the same message, when they report a broken primary or unique key.
void check(short returnCode, const OdbcHandle& handle, std::string_view context = {});

}  // namespace consumidor::db
