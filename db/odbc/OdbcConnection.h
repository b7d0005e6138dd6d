#pragma once
// One session with a database server through the ODBC driver manager. Statements are
// prepared once per text and kept, since the same lookups run over and over. The dialect is
// recognised from the server itself.
//
// When the server goes away (it restarted, the session was ended, the network dropped) the
// statement that met it fails with the driver's message and the connection reports itself
// broken, so that the database connects anew for the next statement.
//
// Every call that reaches the server is bounded by the statement timeout: the driver asks
// the server to give up on a statement that runs longer (the session goes on), and a watchdog
// on the session's TCP socket cuts a call that still has no answer a moment later (a server
// that stopped answering, a network that dropped): the call fails with a message naming the
// timeout and the connection reports itself broken. Keepalives on that socket notice a
// server that vanished while the session was idle.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/Connection.h"
#include "db/odbc/OdbcHandle.h"

namespace consumidor::db {

class OdbcStatement;
class SessionWatchdog;

// How long the till waits for the server. Zero leaves that wait unbounded.
struct OdbcTimeouts {
    std::chrono::seconds connect{10};   // to reach the server and log in
    std::chrono::seconds statement{5};  // for each statement's answer: lookups are quick
};

class OdbcConnection : public Connection {
public:
    // Connects without ever prompting; throws DataError with the driver's diagnostics (never
    // the connection string, which holds credentials) when it cannot, or when the server is
    // not one the statement catalogue has texts for.
    explicit OdbcConnection(const std::string& connectionString, OdbcTimeouts timeouts = {});
    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    Dialect dialect() const override { return dialect_; }
    DataSet query(const std::string& sql, const Params& params) override;
    // The cursor runs on a statement of its own, closed when the cursor goes; the cursor must
    // not outlive the connection.
    std::unique_ptr<RowCursor> openCursor(const std::string& sql, const Params& params) override;
    long long execute(const std::string& sql, const Params& params) override;
    // ISO date-times, UTF-8 text and the standard null and quoting rules, per server.
    void applySessionSettings() override;
    // Prepares the statement and runs it once with every marker null, dropping what it
    // returns: the server parses and plans it then (a large lookup's plan took milliseconds
    // to make), and the driver has asked whatever it asks on a statement's first run.
    void prepareAhead(const std::string& sql) override;
    // A transaction is the time auto-commit is off.
    void begin() override;
    void commit() override;
    void rollback() override;
    bool broken() const override { return broken_; }

    // Runs a script of statements without parameters, separated by ';', such as a schema.
    void executeScript(std::string_view sql);

private:
    class Cursor;
    class ServerCursor;

    template <class Action>
    auto noticingLostConnection(Action action);
    bool serverReportsDead() const;
    OdbcStatement& prepared(const std::string& sql);
    void executeDirect(std::string_view sql);
    DataSet queryDirect(const std::string& sql);
    void endTransaction(short completion);
    void setAutocommit(bool on);
    bool autocommit() const;

    OdbcHandle environment_;
    OdbcHandle connection_;  // disconnects when it goes
    Dialect dialect_ = Dialect::PostgreSQL;
    std::chrono::seconds statementTimeout_;
    bool broken_ = false;
    unsigned cursorsOpened_ = 0;  // names each server cursor apart
    // Declared after the connection: it stops watching before the session disconnects.
    // None when the session's socket could not be told apart (a local socket, say).
    std::unique_ptr<SessionWatchdog> watchdog_;
    // Declared after the connection so that statements are freed before it disconnects.
    std::unordered_map<std::string, std::unique_ptr<OdbcStatement>> statements_;
};

}  // namespace consumidor::db
