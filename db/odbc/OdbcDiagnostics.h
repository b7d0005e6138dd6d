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
    std::string state;    // the five-character SQLSTATE
    std::string message;  // the driver's or server's text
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

// Throws OdbcError with the handle's diagnostics unless the return code is a success.
void check(short returnCode, const OdbcHandle& handle, std::string_view context = {});

}  // namespace consumidor::db
