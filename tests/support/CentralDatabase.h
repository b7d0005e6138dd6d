#pragma once
// A fresh central database per test, holding the schema, on one backend: the embedded SQLite
// always, PostgreSQL (through ODBC) when the test script started a server and exported its
// connection string in CONSUMIDOR_TEST_POSTGRES. Database behaviour is written once and run
// on every backend with a value-parameterised test:
//
//   class MyTest : public test::BackendTest {};
//   TEST_P(MyTest, Something) { Query q(central().db(), "adqVdCons"); ... }
//   INSTANTIATE_BACKENDS(MyTest);

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/Database.h"

namespace consumidor::test {

class CentralDatabase {
public:
    virtual ~CentralDatabase() = default;
    // The database as the form reaches it: opened on the first statement.
    virtual db::Database& db() = 0;
    // Runs statements without parameters, separated by ';', to arrange or inspect rows.
    virtual void run(const std::string& sql) = 0;
    virtual db::Dialect dialect() const = 0;
    // What a second Database on the same data connects with: the driver and the connection
    // string.
    virtual std::shared_ptr<db::Driver> driver() const = 0;
    virtual std::string connectionString() const = 0;

    long long count(const std::string& table);
};

// "sqlite", and "postgresql" when a server is available.
std::vector<std::string> availableBackends();

std::unique_ptr<CentralDatabase> makeCentralDatabase(const std::string& backend);
// A schema of its own on the PostgreSQL server of this ODBC connection string.
std::unique_ptr<CentralDatabase> makePostgresCentral(const std::string& server);

// A test run once per available backend, each with a database of its own.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    CentralDatabase& central() {
        if (!central_) {
            central_ = makeCentralDatabase(GetParam());
        }
        return *central_;
    }

private:
    std::unique_ptr<CentralDatabase> central_;
};

}  // namespace consumidor::test

#define INSTANTIATE_BACKENDS(suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, suite,                                              \
                             ::testing::ValuesIn(::consumidor::test::availableBackends()), \
                             [](const auto& backend) { return backend.param; })
