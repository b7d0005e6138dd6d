#include "db/odbc/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <type_traits>

#include "db/SqlScanner.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcDialect.h"
#include "db/odbc/OdbcStatement.h"
#include "db/odbc/SessionSocket.h"

namespace consumidor::db {

namespace {

// Bound on kept statements: the catalogue is a few dozen texts; anything beyond is ad hoc.
constexpr std::size_t maxCachedStatements = 256;
// How much longer than the statement timeout a call may wait before its socket is cut: time
// for the server's own cancellation to arrive, which keeps the session.
constexpr std::chrono::seconds answerGrace{1};

// The till waits while it connects: an unreachable server must not hold it for long.
void connect(const OdbcHandle& connection, const std::string& connectionString,
             std::chrono::seconds timeout) {
    check(SQLSetConnectAttr(connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout.count())), 0),
          connection, "Cannot connect to the database");
    std::string text = connectionString;
    check(SQLDriverConnect(connection.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                           static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT),
          connection, "Cannot connect to the database");
}

std::string serverProductName(const OdbcHandle& connection) {
    std::array<SQLCHAR, 256> name{};
    SQLSMALLINT length = 0;
    check(SQLGetInfo(connection.get(), SQL_DBMS_NAME, name.data(),
                     static_cast<SQLSMALLINT>(name.size()), &length),
          connection, "Cannot identify the database server");
    return reinterpret_cast<const char*>(name.data());
}

Dialect dialectOf(const OdbcHandle& connection) {
    std::string product = serverProductName(connection);
    if (auto dialect = dialectOfServer(product)) {
        return *dialect;
    }
    throw DataError("The database server '" + product +
                    "' is not supported: use PostgreSQL, Microsoft SQL Server, Oracle or SQLite");
}

// The driver's report of a statement the server or the driver gave up on at the timeout.
bool timedOut(const OdbcError& e) {
    for (const auto& d : e.diagnostics()) {
        if (d.state == "HYT00" || d.state == "HYT01" || d.state == "57014") {
            return true;
        }
    }
    return false;
}

// Arms the watchdog for one call and disarms it however the call ends.
class WatchedCall {
public:
    WatchedCall(SessionWatchdog* watchdog, std::chrono::seconds timeout)
        : watchdog_(timeout.count() > 0 ? watchdog : nullptr) {
        if (watchdog_ != nullptr) {
            watchdog_->arm(std::chrono::steady_clock::now() + timeout + answerGrace);
        }
    }
    ~WatchedCall() { finish(); }
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;

    // Whether the watchdog cut the session during the call.
    bool finish() {
        if (watchdog_ != nullptr) {
            cut_ = watchdog_->disarm() || cut_;
            watchdog_ = nullptr;
        }
        return cut_;
    }

private:
    SessionWatchdog* watchdog_;
    bool cut_ = false;
};

}  // namespace

OdbcConnection::OdbcConnection(const std::string& connectionString, OdbcTimeouts timeouts)
    : environment_(HandleKind::Environment, nullptr),
      connection_(HandleKind::Connection, &environment_),
      statementTimeout_(timeouts.statement) {
    const auto socketsBefore = openTcpSockets();
    connect(connection_, connectionString, timeouts.connect);
    if (auto socket = socketOpenedSince(socketsBefore)) {
        enableKeepalives(*socket);
        watchdog_ = std::make_unique<SessionWatchdog>(*socket);
    }
    dialect_ = dialectOf(connection_);
}

// A transaction left open (its rollback failed) would make the driver refuse to disconnect.
OdbcConnection::~OdbcConnection() {
    watchdog_.reset();
    statements_.clear();
    SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
}

template <class Action>
auto OdbcConnection::noticingLostConnection(Action action) {
    WatchedCall call(watchdog_.get(), statementTimeout_);
    try {
        auto finished = [&] { broken_ = call.finish() || broken_; };
        if constexpr (std::is_void_v<decltype(action())>) {
            action();
            finished();
        } else {
            auto result = action();
            finished();
            return result;
        }
    } catch (const OdbcError& e) {
        if (call.finish()) {
            broken_ = true;
            throw DataError("The database server did not answer within " +
                            std::to_string(statementTimeout_.count()) +
                            " s: the statement was abandoned and the next one connects anew");
        }
        if (e.connectionLost() || serverReportsDead()) {
            // The driver may report the loss through what it was doing at the time (psqlODBC
            // says "internal SAVEPOINT failed" inside a transaction): say what happened.
            broken_ = true;
            throw DataError(std::string("The connection to the database server was lost: ") +
                            e.what());
        }
        if (timedOut(e)) {
            throw DataError("The database server did not finish the statement within " +
                            std::to_string(statementTimeout_.count()) + " s: " + e.what());
        }
        throw;
    } catch (...) {
        // Any other failure (reading a value, say) still leaves a cut session unusable.
        broken_ = call.finish() || broken_;
        throw;
    }
}

bool OdbcConnection::serverReportsDead() const {
    SQLUINTEGER dead = SQL_CD_FALSE;
    SQLRETURN rc =
        SQLGetConnectAttr(connection_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

DataSet OdbcConnection::query(const std::string& sql, const Params& params) {
    DataSet rows = noticingLostConnection([&] { return prepared(sql).query(params); });
    restoreNameCase(dialect_, rows.fieldDefs());
    return rows;
}

// A statement's rows read as they are asked for, on a statement of its own.
class OdbcConnection::Cursor : public RowCursor {
public:
    Cursor(OdbcConnection& connection, const std::string& sql, const Params& params)
        : connection_(connection),
          statement_(std::make_unique<OdbcStatement>(connection.connection_, sql,
                                                     connection.statementTimeout_)) {
        statement_->start(params);
        result_ = std::make_unique<ResultCursor>(statement_->handle(), statement_->fetchAbility());
        fields_ = result_->fields();
        restoreNameCase(connection.dialect_, fields_);
    }

    const std::vector<FieldDef>& fields() const override { return fields_; }
    bool fetch(DataSet& into, std::size_t maxRows) override {
        return connection_.noticingLostConnection([&] { return result_->fetch(into, maxRows); });
    }

private:
    OdbcConnection& connection_;
    std::unique_ptr<OdbcStatement> statement_;
    std::unique_ptr<ResultCursor> result_;  // reads from statement_, so declared after it
    std::vector<FieldDef> fields_;
};

// PostgreSQL's driver reads a statement's whole result into its own memory when the statement
// runs (hundreds of thousands of rows before the first shows). Its rows are read through a
// cursor of the server instead, a page per FETCH, in a transaction that ends with the cursor
// (or inside the one already running).
class OdbcConnection::ServerCursor : public RowCursor {
public:
    ServerCursor(OdbcConnection& connection, const std::string& sql, const Params& params)
        : connection_(connection),
          name_("consumidor_linhas_" + std::to_string(++connection.cursorsOpened_)),
          ownsTransaction_(connection.autocommit()) {
        if (ownsTransaction_) {
            connection_.setAutocommit(false);
        }
        try {
            connection_.noticingLostConnection([&] {
                OdbcStatement(connection_.connection_,
                              "DECLARE " + name_ + " NO SCROLL CURSOR FOR " + sql,
                              connection_.statementTimeout_)
                    .execute(params);
            });
            DataSet none = connection_.queryDirect("FETCH FORWARD 0 FROM " + name_);
            fields_ = none.fields();
        } catch (...) {
            end();
            throw;
        }
    }
    ~ServerCursor() override { end(); }
    ServerCursor(const ServerCursor&) = delete;
    ServerCursor& operator=(const ServerCursor&) = delete;

    const std::vector<FieldDef>& fields() const override { return fields_; }
    bool fetch(DataSet& into, std::size_t maxRows) override {
        if (ended_) {
            return false;
        }
        const int before = into.recordCount();
        DataSet page =
            connection_.queryDirect("FETCH FORWARD " + std::to_string(maxRows) + " FROM " + name_);
        appendRows(into, page, 0, page.recordCount());
        const bool more = static_cast<std::size_t>(into.recordCount() - before) == maxRows;
        if (!more) {
            end();
        }
        return more;
    }

private:
    // Ends the transaction the cursor opened, which discards the cursor with it, or closes
    // the cursor inside the caller's transaction; a session already lost has nothing to end.
    void end() noexcept {
        if (ended_) {
            return;
        }
        ended_ = true;
        try {
            if (ownsTransaction_) {
                connection_.rollback();
            } else if (!connection_.broken()) {
                connection_.noticingLostConnection(
                    [&] { connection_.executeDirect("CLOSE " + name_); });
            }
        } catch (const std::exception&) {
            // The session is lost or refuses: the next statement says so.
        }
    }

    OdbcConnection& connection_;
    std::string name_;
    bool ownsTransaction_;
    bool ended_ = false;
    std::vector<FieldDef> fields_;
};

std::unique_ptr<RowCursor> OdbcConnection::openCursor(const std::string& sql,
                                                      const Params& params) {
    if (dialect_ == Dialect::PostgreSQL) {
        return std::make_unique<ServerCursor>(*this, sql, params);
    }
    return noticingLostConnection([&]() -> std::unique_ptr<RowCursor> {
        return std::make_unique<Cursor>(*this, sql, params);
    });
}

long long OdbcConnection::execute(const std::string& sql, const Params& params) {
    return noticingLostConnection([&] { return prepared(sql).execute(params); });
}

void OdbcConnection::applySessionSettings() {
    for (std::string_view setting : sessionSettings(dialect_)) {
        noticingLostConnection([&] { executeDirect(setting); });
    }
    if (dialect_ == Dialect::PostgreSQL) {
        const DataSet encoding = query("SHOW server_encoding", {});
        requireSupportedEncoding(encoding.fieldByName("SERVER_ENCODING").asString());
    }
}

void OdbcConnection::prepareAhead(const std::string& sql) {
    noticingLostConnection([&] { prepared(sql).query({}); });
}

void OdbcConnection::begin() {
    noticingLostConnection([&] { setAutocommit(false); });
}

void OdbcConnection::commit() {
    noticingLostConnection([&] { endTransaction(SQL_COMMIT); });
}

void OdbcConnection::rollback() {
    noticingLostConnection([&] { endTransaction(SQL_ROLLBACK); });
}

void OdbcConnection::executeScript(std::string_view sql) {
    for (const std::string& statement : splitStatements(sql)) {
        noticingLostConnection([&] { executeDirect(statement); });
    }
}

OdbcStatement& OdbcConnection::prepared(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) {
        return *it->second;
    }
    auto statement = std::make_unique<OdbcStatement>(connection_, sql, statementTimeout_);
    if (statements_.size() >= maxCachedStatements) {
        statements_.clear();
    }
    return *statements_.emplace(sql, std::move(statement)).first->second;
}

// A statement run once, not kept among the prepared ones: its rows.
DataSet OdbcConnection::queryDirect(const std::string& sql) {
    return noticingLostConnection([&] {
        OdbcHandle statement(HandleKind::Statement, &connection_);
        limitDuration(statement, statementTimeout_);
        std::string text(sql);
        check(SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(text.data()),
                            static_cast<SQLINTEGER>(text.size())),
              statement);
        DataSet rows = fetchAll(statement, fetchAbilityOf(connection_));
        restoreNameCase(dialect_, rows.fieldDefs());
        return rows;
    });
}

void OdbcConnection::executeDirect(std::string_view sql) {
    OdbcHandle statement(HandleKind::Statement, &connection_);
    limitDuration(statement, statementTimeout_);
    std::string text(sql);
    SQLRETURN rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(text.data()),
                                 static_cast<SQLINTEGER>(text.size()));
    if (rc != SQL_NO_DATA) {
        check(rc, statement);
    }
}

// Auto-commit comes back whether or not the transaction ended well, so that the session is
// in its usual state for the next statement; the ending's own failure is the one reported.
void OdbcConnection::endTransaction(short completion) {
    SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, connection_.get(), completion);
    std::vector<OdbcDiagnostic> failure;
    if (!SQL_SUCCEEDED(ended)) {
        failure = diagnosticsOf(connection_);
    }
    setAutocommit(true);
    if (!SQL_SUCCEEDED(ended)) {
        throw OdbcError({}, std::move(failure));
    }
}

bool OdbcConnection::autocommit() const {
    SQLULEN mode = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr);
    return mode == SQL_AUTOCOMMIT_ON;
}

void OdbcConnection::setAutocommit(bool on) {
    SQLULEN mode = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(mode), 0),
          connection_);
}

}  // namespace consumidor::db
