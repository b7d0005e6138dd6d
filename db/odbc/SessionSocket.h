#pragma once
// The network socket an ODBC driver opened for one session, and a watchdog on it. ODBC has
// no way to interrupt a call that waits for a server that stopped answering: the driver
// blocks in a read until the operating system gives up on the connection, which for a
// stalled server process (or a route that still acknowledges packets) is never. The
// watchdog bounds each call on the session from outside: when a call outlasts its deadline
// it shuts the socket down, the driver's read returns at once with a communication error,
// and the session is known to be lost.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace consumidor::db {

// The socket, by descriptor and identity (device and inode), so that a descriptor number
// the driver closed and the process reused for something else is never touched.
struct SessionSocket {
    int descriptor = -1;
    unsigned long long device = 0;
    unsigned long long inode = 0;

    // Whether the descriptor still names this same socket.
    bool current() const;
};

// The process's TCP sockets (identities), to tell which one a connect opened.
std::set<std::pair<unsigned long long, unsigned long long>> openTcpSockets();

// The one TCP socket opened since `before` was taken; none when there is no such socket or
// more than one (another thread opened sockets meanwhile), so the session is left unwatched.
std::optional<SessionSocket> socketOpenedSince(
    const std::set<std::pair<unsigned long long, unsigned long long>>& before);

// TCP keepalives and a bound on unacknowledged data, so that a server that vanished from the
// network is noticed between calls too. Best effort: a refused option changes nothing else.
void enableKeepalives(const SessionSocket& socket);

class SessionWatchdog {
public:
    explicit SessionWatchdog(SessionSocket socket);
    ~SessionWatchdog();
    SessionWatchdog(const SessionWatchdog&) = delete;
    SessionWatchdog& operator=(const SessionWatchdog&) = delete;

    // Watches one call until disarm(): past the deadline the socket is shut down.
    void arm(std::chrono::steady_clock::time_point deadline);
    // Ends the watch; returns whether the deadline passed and the socket was shut down.
    bool disarm();

private:
    void run();

    SessionSocket socket_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool fired_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace consumidor::db
