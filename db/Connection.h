#pragma once
// The database port: one open session with a server or file database. Adapters (SQLite,
// ODBC) implement it; the form reaches it only through Database and Query.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/CoreTypes.h"

namespace consumidor::db {

// The SQL dialect of the connected database; each statement carries one text per dialect.
enum class Dialect { SQLite, PostgreSQL, MSSQL, Oracle };

std::string_view dialectName(Dialect d);  // "sqlite", "postgresql", "mssql", "oracle"

// Named parameter values, by name without the colon ("P_CDFILIAL"). A name that stands at
// several places of a statement binds its one value to each of them.
using Params = std::vector<std::pair<std::string, Value>>;

// A statement would have written a row whose primary key or unique key another row holds
// already (another till registered the same code in between, for instance). Every adapter
// raises this for that failure alone, whatever the server, so that callers can tell it from
// the others; the message is the server's.
class DuplicateKey : public DataError {
public:
    using DataError::DataError;
};

// The rows of a statement read a page at a time, the statement kept open in between, so that
// a long list shows its first rows while the rest are still to come. The statement is closed
// when its last row has been read or the cursor goes.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    // The result's fields: a dataset built with them takes the cursor's rows.
    virtual const std::vector<FieldDef>& fields() const = 0;
    // Appends up to maxRows rows to `into`; false once the result has no more rows.
    virtual bool fetch(DataSet& into, std::size_t maxRows) = 0;

protected:
    // Appends rows [first, end) of a page read whole to the dataset being filled.
    static void appendRows(DataSet& into, const DataSet& page, int first, int end);
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual Dialect dialect() const = 0;

    // Runs a statement that returns rows and fetches them all. The statement text uses
    // ":NAME" markers; every marker must have a value in params (unbound names bind null).
    virtual DataSet query(const std::string& sql, const Params& params) = 0;

    // Runs a statement that returns rows and leaves them to the cursor. Another statement may
    // run on the connection while the cursor is open. This fallback reads every row at once,
    // for connections that cannot keep a statement open.
    virtual std::unique_ptr<RowCursor> openCursor(const std::string& sql, const Params& params);

    // Runs a statement that returns no rows; returns the number of rows changed. Throws
    // DuplicateKey when it breaks a primary or unique key, DataError for any other failure.
    virtual long long execute(const std::string& sql, const Params& params) = 0;

    // Session settings applied once right after connecting.
    virtual void applySessionSettings() = 0;

    // Makes a statement that returns rows ready before its first run, so that the first run
    // costs what the later ones do; a connection that keeps nothing per statement has nothing
    // to do. Throws DataError as query() does.
    virtual void prepareAhead(const std::string& sql) { static_cast<void>(sql); }

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Whether the session with the server is lost (the server restarted or ended it), so
    // that no statement can run on it any more and a new connection is needed.
    virtual bool broken() const { return false; }
};

// Opens connections for the connection strings it recognises.
class Driver {
public:
    virtual ~Driver() = default;
    virtual bool accepts(std::string_view connectionString) const = 0;
    virtual std::unique_ptr<Connection> connect(const std::string& connectionString) = 0;
};

}  // namespace consumidor::db
