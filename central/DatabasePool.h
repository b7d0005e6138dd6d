#pragma once
// The central database as the server's worker threads reach it: a few connections of the
// data layer, each used by one request at a time.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/Database.h"

namespace consumidor::central {

class DatabasePool {
public:
    // size connections to the database the connection string names (sqlite:PATH, a path
    // ending .db, or an ODBC string); each connects on first use.
    DatabasePool(std::string connectionString, std::size_t size);

    // Runs work with a connection of its own, waiting for one to be free.
    void with(const std::function<void(db::Database&)>& work);

private:
    std::vector<std::unique_ptr<db::Database>> all_;
    std::vector<db::Database*> free_;
    std::mutex mutex_;
    std::condition_variable released_;
};

}  // namespace consumidor::central
