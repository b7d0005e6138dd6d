#pragma once
// The form's one database connection. It is never opened explicitly: the first statement
// opens it, asking for the connection string just before connecting and applying the
// session settings just after, exactly once; it then stays open for the life of the form.

#include <functional>
#include <memory>
#include <string>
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
    // Connects on first use; throws DataError when no driver accepts the string or the
    // driver fails, leaving the database closed so the next statement tries again.
    Connection& connection();
    Dialect dialect() { return connection().dialect(); }

    // Runs fn inside one transaction: committed when it returns, rolled back when it throws.
    void transaction(const std::function<void()>& fn);

private:
    void connect();
    std::unique_ptr<Connection> openConnection(const std::string& connectionString);

    std::vector<std::shared_ptr<Driver>> drivers_;
    ConnectionStringSource source_;
    std::unique_ptr<Connection> connection_;
    bool connecting_ = false;  // a hook that runs a statement must not connect again
};

}  // namespace consumidor::db
