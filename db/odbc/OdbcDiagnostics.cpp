/*
 * Turns the records a failed ODBC call leaves on a handle into the data layer's exceptions. check
 * is the entry point: on a failed return code it reads every record through diagnosticsOf, then
 * throws DuplicateKey when isDuplicateKey recognises a broken key and OdbcError otherwise, both
 * with the message describe builds. OdbcError keeps the records so that connectionLost can read
 * their SQLSTATEs later.
 */
#include "db/odbc/OdbcDiagnostics.h"

#include <sql.h>

#include <array>

#include "db/Connection.h"
#include "db/CoreTypes.h"

namespace consumidor::db {

namespace {

// Joins the records as "message [state]" separated by "; ", so two records give "m1 [s1]; m2
// [s2]", and puts "context: " in front when a context is given; with no records the fallback text
// keeps the message from being empty.
std::string describe(std::string_view context, const std::vector<OdbcDiagnostic>& diagnostics) {
    std::string records;
    for (const auto& d : diagnostics) {
        records += (records.empty() ? "" : "; ") + d.message + " [" + d.state + "]";
    }
    if (records.empty()) {
        records = "the database driver gave no reason";
    }
    return context.empty() ? records : std::string(context) + ": " + records;
}

}  // namespace

std::vector<OdbcDiagnostic> diagnosticsOf(const OdbcHandle& handle) {
    std::vector<OdbcDiagnostic> records;
    // Record numbers start at 1, and the loop ends at the first number for which SQLGetDiagRec
    // does not succeed, which is its no-data return past the last record; an empty vector means
    // the handle held no records.
    for (SQLSMALLINT record = 1;; ++record) {
        // Six bytes: the five SQLSTATE characters and the terminator.
        std::array<SQLCHAR, 6> state{};
        SQLINTEGER nativeError = 0;
        std::array<SQLCHAR, 2048> message{};
        SQLSMALLINT length = 0;
        SQLRETURN rc =
            SQLGetDiagRec(handle.type(), handle.get(), record, state.data(), &nativeError,
                          message.data(), static_cast<SQLSMALLINT>(message.size()), &length);
        if (!SQL_SUCCEEDED(rc)) {
            return records;
        }
        records.push_back({reinterpret_cast<const char*>(state.data()),
                           std::string(trimmed(reinterpret_cast<const char*>(message.data()))),
                           static_cast<long>(nativeError)});
    }
}

OdbcError::OdbcError(std::string_view context, std::vector<OdbcDiagnostic> diagnostics)
    : DataError(describe(context, diagnostics)), diagnostics_(std::move(diagnostics)) {}

bool OdbcError::connectionLost() const {
    for (const auto& d : diagnostics_) {
        std::string_view state = d.state;
        if (state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03") {
            return true;
        }
    }
    return false;
}

bool isDuplicateKey(const std::vector<OdbcDiagnostic>& diagnostics) {
    constexpr long kSqlServerKeyConstraint = 2627;
    constexpr long kSqlServerUniqueIndex = 2601;
    constexpr long kOracleUniqueConstraint = 1;
    for (const auto& d : diagnostics) {
        if (d.state == "23505") {
            return true;
        }
        // Oracle's native number 1 counts only when the text also holds ORA-00001.
        if (d.state == "23000" &&
            (d.nativeError == kSqlServerKeyConstraint || d.nativeError == kSqlServerUniqueIndex ||
             (d.nativeError == kOracleUniqueConstraint &&
              d.message.find("ORA-00001") != std::string::npos))) {
            return true;
        }
    }
    return false;
}

void check(short returnCode, const OdbcHandle& handle, std::string_view context) {
    if (!SQL_SUCCEEDED(returnCode)) {
        std::vector<OdbcDiagnostic> diagnostics = diagnosticsOf(handle);
        if (isDuplicateKey(diagnostics)) {
            throw DuplicateKey(describe(context, diagnostics));
        }
        throw OdbcError(context, std::move(diagnostics));
    }
}

}  // namespace consumidor::db
