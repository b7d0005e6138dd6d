// The watchdog on a session's socket, on a loopback TCP connection whose far end never
// writes: the stand-in for a server that stopped answering.

#include "db/odbc/SessionSocket.h"
#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

namespace consumidor::db {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A listener and a client connected to it; the accepted end stays silent.
class LoopbackConnection {
public:
    LoopbackConnection() {
        sockaddr_in address{};
        listener_ = consumidor::test::listenOnLoopback(address, 1);
        EXPECT_GE(listener_, 0);
        const socklen_t length = sizeof address;
        before_ = openTcpSockets();
        client_ = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(client_, reinterpret_cast<sockaddr*>(&address), length), 0);
        server_ = accept(listener_, nullptr, nullptr);
    }
    ~LoopbackConnection() {
        for (int fd : {server_, client_, listener_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    int client() const { return client_; }
    // The accepted end is opened after the snapshot too; the client is the one sought.
    std::optional<SessionSocket> clientOpenedSinceSnapshot() {
        auto sockets = before_;
        sockets.insert(identity(server_));
        return socketOpenedSince(sockets);
    }

    static std::pair<unsigned long long, unsigned long long> identity(int fd) {
        struct stat status {};
        fstat(fd, &status);
        return {status.st_dev, status.st_ino};
    }

private:
    int listener_ = -1;
    int client_ = -1;
    int server_ = -1;
    std::set<std::pair<unsigned long long, unsigned long long>> before_;
};

int option(int fd, int level, int name) {
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(fd, level, name, &value, &length);
    return value;
}

TEST(SessionSocket, TheOneSocketOpenedByAConnectIsFoundAndGetsKeepalives) {
    LoopbackConnection loopback;
    const auto socket = loopback.clientOpenedSinceSnapshot();
    ASSERT_TRUE(socket.has_value());
    EXPECT_EQ(socket->descriptor, loopback.client());
    EXPECT_TRUE(socket->current());

    enableKeepalives(*socket);
    EXPECT_EQ(option(loopback.client(), SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(loopback.client(), IPPROTO_TCP, TCP_KEEPIDLE), 30);
    EXPECT_EQ(option(loopback.client(), IPPROTO_TCP, TCP_KEEPINTVL), 10);
    EXPECT_EQ(option(loopback.client(), IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(option(loopback.client(), IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
}

// Two new sockets cannot be told apart: the session is left unwatched.
TEST(SessionSocket, NoSocketIsChosenAmongSeveralNewOnes) {
    const auto before = openTcpSockets();
    LoopbackConnection loopback;
    EXPECT_FALSE(socketOpenedSince(before).has_value());
}

TEST(SessionWatchdog, ACallPastItsDeadlineHasItsSocketShutDown) {
    LoopbackConnection loopback;
    const auto socket = loopback.clientOpenedSinceSnapshot();
    ASSERT_TRUE(socket.has_value());
    SessionWatchdog watchdog(*socket);

    const auto start = Clock::now();
    watchdog.arm(start + 200ms);
    char byte = 0;
    // Blocks as a driver waiting for an answer does, until the watchdog shuts the socket.
    EXPECT_EQ(recv(loopback.client(), &byte, 1, 0), 0);
    EXPECT_TRUE(watchdog.disarm());
    EXPECT_LT(Clock::now() - start, 5s);  // does not hang
}

TEST(SessionWatchdog, ACallThatEndsInTimeLeavesTheSocketAlone) {
    LoopbackConnection loopback;
    const auto socket = loopback.clientOpenedSinceSnapshot();
    ASSERT_TRUE(socket.has_value());
    {
        SessionWatchdog watchdog(*socket);
        watchdog.arm(Clock::now() + 100ms);
        EXPECT_FALSE(watchdog.disarm());
        // A deadline passing while disarmed changes nothing.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(watchdog.disarm());
    }
    const char byte = 'x';
    EXPECT_EQ(send(loopback.client(), &byte, 1, MSG_NOSIGNAL), 1);
}

// A descriptor number closed and reused by another socket no longer names the session's.
TEST(SessionSocket, AClosedDescriptorIsNoLongerCurrent) {
    std::optional<SessionSocket> socket;
    {
        LoopbackConnection loopback;
        socket = loopback.clientOpenedSinceSnapshot();
        ASSERT_TRUE(socket.has_value());
    }
    EXPECT_FALSE(socket->current());
    const int reused = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_FALSE(socket->current());
    close(reused);
}

}  // namespace
}  // namespace consumidor::db
