// A server that stops answering, or never answers, must not hold the till: each statement is
// bounded by the statement timeout and each host call by one connect attempt. The server
// stops answering for real here: its process serving the session is stopped (SIGSTOP), so
// that the operating system still holds the connection open and only the module can end
// the wait.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "db/Database.h"
#include "db/odbc/OdbcConnection.h"
#include "db/odbc/OdbcDriver.h"
#include "db/odbc_server.h"
#include "support/LoopbackListener.h"

namespace consumidor::db {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr std::chrono::seconds statementTimeout{1};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Stops a server process for as long as it lives, and lets it go on however the test ends.
class StoppedProcess {
public:
    explicit StoppedProcess(std::int64_t pid) : pid_(static_cast<pid_t>(pid)) {
        if (kill(pid_, SIGSTOP) != 0) {
            ADD_FAILURE() << "cannot stop the server process " << pid_;
        }
    }
    ~StoppedProcess() { kill(pid_, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t pid_;
};

// A database of its own on the test server, with a short statement timeout.
class OdbcTimeoutTest : public test::PostgresTest {
protected:
    void SetUp() override {
        test::PostgresTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const std::string server = test::postgresServer();
        database_ = std::make_unique<Database>(
            std::vector<std::shared_ptr<Driver>>{
                std::make_shared<OdbcDriver>(OdbcTimeouts{.statement = statementTimeout})},
            [server] { return server; });
    }

    Database& bounded() { return *database_; }
    std::int64_t boundedSessionId() {
        return bounded()
            .connection()
            .query("SELECT pg_backend_pid() AS PID", {})
            .fieldByName("PID")
            .asInteger();
    }

private:
    std::unique_ptr<Database> database_;
};

TEST_F(OdbcTimeoutTest, StatementOnAServerThatStoppedAnsweringFailsInTimeAndTheNextConnectsAnew) {
    using Statement = std::function<void(Database&)>;
    const std::pair<const char*, Statement> cases[] = {
        {"query", [](Database& d) { d.connection().query("SELECT 1 AS ONE", {}); }},
        {"execute",
         [](Database& d) { d.connection().execute("SET application_name = 'caixa'", {}); }},
        {"transaction",
         [](Database& d) { d.transaction([&] { d.connection().query("SELECT 1 AS ONE", {}); }); }},
    };
    for (const auto& [name, statement] : cases) {
        SCOPED_TRACE(name);
        const std::int64_t session = boundedSessionId();
        const Connection& lost = bounded().connection();
        {
            StoppedProcess stopped(session);
            const auto start = Clock::now();
            try {
                statement(bounded());
                ADD_FAILURE() << "a statement ran on a server that does not answer";
            } catch (const DataError& e) {
                EXPECT_THAT(e.what(), AllOf(HasSubstr("did not answer within 1 s"),
                                            HasSubstr("the next one connects anew")));
            }
            // Does not hang: well within three times the timeout.
            EXPECT_LT(secondsSince(start), 3.0 * statementTimeout.count());
            EXPECT_TRUE(lost.broken());
        }
        EXPECT_NE(boundedSessionId(), session);
    }
}

// The server's own cancellation at the timeout keeps the session.
TEST_F(OdbcTimeoutTest, StatementThatOutrunsTheTimeoutIsCancelledAndTheSessionGoesOn) {
    const std::int64_t session = boundedSessionId();
    const auto start = Clock::now();
    try {
        bounded().connection().query("SELECT pg_sleep(30) AS SLEPT", {});
        ADD_FAILURE() << "a statement outran the timeout";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("did not finish the statement within 1 s"),
                                    HasSubstr("57014")));
    }
    EXPECT_LT(secondsSince(start), 3.0 * statementTimeout.count());
    EXPECT_FALSE(bounded().connection().broken());
    EXPECT_EQ(boundedSessionId(), session);
}

// A server that takes connections and never answers them: it holds each accepted socket
// open and counts them.
class SilentServer {
public:
    SilentServer() {
        sockaddr_in address{};
        listener_ = consumidor::test::listenOnLoopback(address, 16);
        if (listener_ < 0) {
            ADD_FAILURE() << "cannot listen on the loopback interface";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int accepted = accept(listener_, nullptr, nullptr);
                if (accepted < 0 || stopping_) {
                    if (accepted >= 0) {
                        close(accepted);
                    }
                    return;
                }
                connections_.push_back(accepted);
                ++accepted_;
            }
        });
    }
    ~SilentServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        for (int c : connections_) {
            close(c);
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    int accepted() const { return accepted_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> connections_;
    std::thread thread_;
};

// One call of the host runs several statements; against a silent server they share one
// connect attempt, so the call lasts one connect timeout, and the next call tries again.
TEST(OdbcSilentServer, OneConnectAttemptPerCallWithinTheConnectTimeout) {
    constexpr std::chrono::seconds connectTimeout{2};
    SilentServer server;
    const std::string connectionString =
        "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_string(server.port()) +
        ";Database=consumidor;Uid=caixa;Pwd=segredo;";
    Database database({std::make_shared<OdbcDriver>(OdbcTimeouts{.connect = connectTimeout})},
                      [&] { return connectionString; });
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        database.startCall();
        const auto start = Clock::now();
        for (int statement = 0; statement < 4; ++statement) {
            try {
                database.connection().query("SELECT 1 AS ONE", {});
                ADD_FAILURE() << "a statement ran on a server that never answers";
            } catch (const DataError& e) {
                EXPECT_THAT(e.what(), AllOf(HasSubstr("Cannot connect to the database"),
                                            HasSubstr("timeout expired")));
            }
        }
        EXPECT_LT(secondsSince(start), 3.0 * connectTimeout.count());
        EXPECT_EQ(server.accepted(), call);
    }
}

}  // namespace
}  // namespace consumidor::db
