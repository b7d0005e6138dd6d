/*
 * Lazily opens and holds the single connection for Database. connection() decides whether to reuse
 * the connection, replace it or open a new one. It refuses re-entry during a connect and, once
 * startCall has run, repeats a cached connect failure. connect runs the hooks and prepares the
 * named statements. transaction wraps fn in begin, commit and rollback, and inTransaction_ keeps
 * its statements on one connection.
 */
#include "db/Database.h"

#include <algorithm>

#include "db/StatementText.h"

namespace consumidor::db {

namespace {

// Resets a flag when the scope ends, however it ends.
class FlagGuard {
public:
    // Sets the flag to true for the guard's lifetime and to false when it ends.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

Database::Database(std::vector<std::shared_ptr<Driver>> drivers, ConnectionStringSource source)
    : drivers_(std::move(drivers)), source_(std::move(source)) {}

Connection& Database::connection() {
    // Inside a transaction, a broken connection is still returned, so the statement fails on it
    // instead of moving to a new session.
    if (connection_ && connection_->broken() && !inTransaction_) {
        connection_.reset();
    }
    if (!connection_) {
        // A beforeConnect hook that runs a statement reaches this point with no connection and
        // fails instead of connecting again. Once openConnection has set connection_, statements
        // run by afterConnect use that connection.
        if (connecting_) {
            throw DataError("The database is still being connected");
        }
        if (failedConnect_) {
            throw DataError(*failedConnect_);
        }
        try {
            connect();
        } catch (const std::exception& e) {
            // A failure is cached only after startCall. Before the first startCall, every
            // statement makes its own attempt.
            if (oneAttemptPerCall_) {
                failedConnect_ = e.what();
            }
            throw;
        }
    }
    return *connection_;
}

void Database::prepareWithEachSession(std::string_view statementName) {
    // A repeated name is ignored, so each statement is prepared only once per session.
    if (std::find(preparedWithEachSession_.begin(), preparedWithEachSession_.end(),
                  statementName) == preparedWithEachSession_.end()) {
        preparedWithEachSession_.emplace_back(statementName);
    }
}

void Database::disconnect() {
    if (inTransaction_) {
        throw DataError("The database cannot be disconnected while a transaction runs");
    }
    connection_.reset();
}

void Database::startCall() {
    oneAttemptPerCall_ = true;
    // Clears the previous call's failure, so each call gets one fresh attempt.
    failedConnect_.reset();
}

void Database::connect() {
    FlagGuard guard(connecting_);
    if (beforeConnect) {
        beforeConnect();
    }
    // With no source, the empty string makes openConnection throw the not-configured error.
    connection_ = openConnection(source_ ? source_() : std::string());
    try {
        prepareAhead(*connection_);
        if (afterConnect) {
            afterConnect();
        }
    } catch (...) {
        // Dropping the connection leaves connected() false, so the next statement connects again
        // and runs the hooks again.
        connection_.reset();
        throw;
    }
}

void Database::prepareAhead(Connection& connection) {
    for (const std::string& name : preparedWithEachSession_) {
        const StatementText& text = statement(name);
        // A statement with no text for this dialect is skipped.
        if (!text.has(connection.dialect())) {
            continue;
        }
        try {
            connection.prepareAhead(text.text(connection.dialect()));
        } catch (const DataError&) {
            // Its first run meets the same fault and reports it where the flow expects it.
        }
    }
}

// The connection string carries credentials: no message repeats it.
std::unique_ptr<Connection> Database::openConnection(const std::string& connectionString) {
    if (connectionString.empty()) {
        throw DataError("No database connection string is configured");
    }
    // The first driver that accepts the string decides the outcome; its failure is not passed on
    // to later drivers. If applySessionSettings throws, the new connection is destroyed along with
    // it.
    for (const auto& driver : drivers_) {
        if (!driver->accepts(connectionString)) {
            continue;
        }
        try {
            auto connection = driver->connect(connectionString);
            connection->applySessionSettings();
            return connection;
        } catch (const DataError&) {
            throw;
        } catch (const std::exception& e) {
            throw DataError(std::string("Cannot connect to the database: ") + e.what());
        }
    }
    throw DataError("No database driver recognises the configured connection string");
}

void Database::transaction(const std::function<void()>& fn) {
    Connection& c = connection();
    // The guard is set after connection(), so a broken session can still be replaced before the
    // transaction begins. Commit and rollback both run while the flag is still true.
    FlagGuard guard(inTransaction_);
    c.begin();
    try {
        fn();
        // Commit is inside the try block, so a failed commit is also rolled back and rethrown.
        c.commit();
    } catch (...) {
        try {
            c.rollback();
        } catch (...) {
            // The first failure is the one worth reporting.
        }
        throw;
    }
}

}  // namespace consumidor::db
