#pragma once
// The form's one database connection. It is never opened explicitly: the first statement
// opens it, asking for the connection string just before connecting and applying the
// session settings just after, exactly once; it then stays open for the life of the form.
// Only a connection whose server went away is replaced: the statement that met the loss
// fails, and the next one connects anew (hooks and session settings included), unless a
// transaction is still running on the lost one.
//
// A host call (one identification at the till) runs several statements; when the server
// cannot be reached each of them would wait out a connect attempt of its own. Once startCall()
// has marked the beginning of a call, a failed connect is tried at most once per call: the
// statements after it fail at once with the same error, and the next call tries again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Connection.h"

namespace consumidor::db {

class Database {
public:
    // Returns the connection string at the moment of connecting.
    using ConnectionStringSource = std::function<std::string()>;

    Database(std::vector<std::shared_ptr<Driver>> drivers, ConnectionStringSource source);

    // Hooks run around the one connect; the form counts them and tests observe them.
    std::function<void()> beforeConnect;
    std::function<void()> afterConnect;

    bool connected() const { return connection_ != nullptr; }
    // Connects on first use, and again once a connection reports itself broken; throws
    // DataError when no driver accepts the string or the driver fails, leaving the database
    // closed so the next statement tries again.
    Connection& connection();

    // Names a catalogue statement that every new session makes ready right after its
    // session settings (Connection::prepareAhead), so that the first run after connecting
    // costs what later runs do: the lookups a till waits for at the counter. A statement that
    // cannot be made ready is left to its first run, which reports what is wrong.
    void prepareWithEachSession(std::string_view statementName);

    // Ends the session, so that the next statement connects anew (hooks and session
    // settings included) and prepares its statements again, as after the process started.
    // Throws DataError inside a transaction, whose work would be lost with the session.
    void disconnect();

    // Marks the beginning of a host call: from now on a failed connect is not tried again
    // until the next startCall().
    void startCall();
    Dialect dialect() { return connection().dialect(); }

    // Runs fn inside one transaction: committed when it returns, rolled back when it throws.
    // Its statements never move to a new connection: the work done before a loss would be
    // gone and the rest would run outside the transaction.
    void transaction(const std::function<void()>& fn);

private:
    void connect();
    void prepareAhead(Connection& connection);
    std::unique_ptr<Connection> openConnection(const std::string& connectionString);

    std::vector<std::shared_ptr<Driver>> drivers_;
    ConnectionStringSource source_;
    std::unique_ptr<Connection> connection_;
    bool connecting_ = false;  // a hook that runs a statement must not connect again
    bool inTransaction_ = false;
    bool oneAttemptPerCall_ = false;
    std::optional<std::string> failedConnect_;  // this call's connect error, once per call
    std::vector<std::string> preparedWithEachSession_;
};

}  // namespace consumidor::db
