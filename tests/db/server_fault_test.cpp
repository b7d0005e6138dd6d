// The whole PostgreSQL server failing under an open session: paused (every process of it
// stopped with SIGSTOP, as a frozen machine or a cut network looks to the till) and resumed,
// then stopped and started again. The statement that meets the fault ends with a clear
// notice, the transaction it belonged to leaves nothing behind, and once the server is back
// the next statement connects anew.
//
// These tests pause and stop the server, so they run only on a server of their own:
// tests/db/own_postgres.sh starts one and names its data directory and its start and stop
// commands in CONSUMIDOR_TEST_POSTGRES_DATA, _START and _STOP. Without them they skip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/odbc/OdbcDriver.h"
#include "db/odbc_server.h"

namespace consumidor::db {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The processes of a server: the postmaster (first line of postmaster.pid) and its children.
std::vector<pid_t> serverProcesses(const fs::path& dataDirectory) {
    std::ifstream pidFile(dataDirectory / "postmaster.pid");
    pid_t postmaster = 0;
    pidFile >> postmaster;
    std::vector<pid_t> processes{postmaster};
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, command, state;
        pid_t parent = 0;
        // pid (command) state ppid: postgres names its processes without blanks.
        if (stat >> pid >> command >> state >> parent && parent == postmaster) {
            processes.push_back(static_cast<pid_t>(std::stol(pid)));
        }
    }
    return processes;
}

// Every process of the server stopped for as long as it lives, let go however the test ends.
class PausedServer {
public:
    explicit PausedServer(const fs::path& dataDirectory)
        : processes_(serverProcesses(dataDirectory)) {
        for (pid_t p : processes_) {
            EXPECT_EQ(kill(p, SIGSTOP), 0) << "cannot pause server process " << p;
        }
    }
    ~PausedServer() {
        for (pid_t p : processes_) {
            kill(p, SIGCONT);
        }
    }
    PausedServer(const PausedServer&) = delete;
    PausedServer& operator=(const PausedServer&) = delete;

private:
    std::vector<pid_t> processes_;
};

class PostgresServerFaultTest : public test::PostgresTest {
protected:
    void SetUp() override {
        if (environment("CONSUMIDOR_TEST_POSTGRES_DATA").empty()) {
            GTEST_SKIP() << "needs a PostgreSQL server of its own (tests/db/own_postgres.sh)";
        }
        test::PostgresTest::SetUp();
        // The same data through a database whose statements wait one second at most.
        const std::string server = central().connectionString();
        bounded_ = std::make_unique<Database>(
            std::vector<std::shared_ptr<Driver>>{
                std::make_shared<OdbcDriver>(OdbcTimeouts{.statement = std::chrono::seconds(1)})},
            [server] { return server; });
    }

    Database& bounded() { return *bounded_; }
    fs::path dataDirectory() const { return environment("CONSUMIDOR_TEST_POSTGRES_DATA"); }
    void serverCommand(const char* name) {
        ASSERT_EQ(std::system(environment(name).c_str()), 0) << name;
    }

private:
    std::unique_ptr<Database> bounded_;
};

TEST_F(PostgresServerFaultTest, PausedMidTransactionTheStatementIsAbandonedAndNothingIsWritten) {
    {
        std::unique_ptr<PausedServer> paused;
        try {
            bounded().transaction([&] {
                bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('1')", {});
                paused = std::make_unique<PausedServer>(dataDirectory());
                bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('2')", {});
            });
            ADD_FAILURE() << "a transaction ended on a paused server";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr("did not answer within 1 s"),
                                        HasSubstr("the next one connects anew")));
        }
    }  // resumed
    EXPECT_EQ(bounded()
                  .connection()
                  .query("SELECT COUNT(*) AS N FROM CLIENTE", {})
                  .fieldByName("N")
                  .asInteger(),
              0);
    bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('3')", {});
    EXPECT_EQ(central().count("CLIENTE"), 1);
}

TEST_F(PostgresServerFaultTest, StoppedAndStartedAgainTheStatementFailsAndTheNextConnectsAnew) {
    try {
        bounded().transaction([&] {
            bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('1')", {});
            serverCommand("CONSUMIDOR_TEST_POSTGRES_STOP");
            bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('2')", {});
        });
        ADD_FAILURE() << "a transaction ended on a stopped server";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("The connection to the database server was lost"));
    }
    // While it is down, a statement fails at once with the reason, never the password.
    try {
        bounded().connection().query("SELECT 1 AS ONE", {});
        ADD_FAILURE() << "a statement ran on a stopped server";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cannot connect to the database"));
        EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("Pwd=")));
    }
    serverCommand("CONSUMIDOR_TEST_POSTGRES_START");
    EXPECT_EQ(bounded()
                  .connection()
                  .query("SELECT COUNT(*) AS N FROM CLIENTE", {})
                  .fieldByName("N")
                  .asInteger(),
              0);
    bounded().connection().execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('3')", {});
    EXPECT_EQ(central().count("CLIENTE"), 1);
}

}  // namespace
}  // namespace consumidor::db
