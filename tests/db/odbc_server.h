#pragma once
// Tests of the ODBC adapter against the PostgreSQL server the test script started. Each test
// has a schema of its own on it; without a server the tests skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/CentralDatabase.h"

namespace consumidor::db::test {

// The server's connection string; empty when no server was started.
inline std::string postgresServer() {
    const char* server = std::getenv("CONSUMIDOR_TEST_POSTGRES");
    return server != nullptr ? server : "";
}

class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (postgresServer().empty()) {
            GTEST_SKIP() << "no PostgreSQL server: CONSUMIDOR_TEST_POSTGRES is not set";
        }
        central_ = consumidor::test::makeCentralDatabase("postgresql");
    }

    consumidor::test::CentralDatabase& central() { return *central_; }
    Database& db() { return central_->db(); }
    Connection& c() { return db().connection(); }

    // The server process serving the database's session.
    std::int64_t sessionId() {
        return c().query("SELECT pg_backend_pid() AS PID", {}).fieldByName("PID").asInteger();
    }

private:
    std::unique_ptr<consumidor::test::CentralDatabase> central_;
};

}  // namespace consumidor::db::test
