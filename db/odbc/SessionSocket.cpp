/*
 * Tells which TCP socket a connect opened by comparing the process's TCP sockets before and after
 * it, as listed from /proc/self/fd and told apart by device and inode, and tunes that socket's
 * keepalives. The watchdog's thread sleeps until armed, then shuts the socket down once a deadline
 * passes with no disarm or new arm in between. Callers arm before each call and disarm after it.
 */
#include "db/odbc/SessionSocket.h"

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace consumidor::db {

namespace {

using Identity = std::pair<unsigned long long, unsigned long long>;

// Device and inode come from fstat; there is none for a closed descriptor or for one that is not a
// socket.
std::optional<Identity> identityOf(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return std::nullopt;
    }
    return Identity(status.st_dev, status.st_ino);
}

bool isTcp(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Only IPv4 and IPv6 stream sockets count; local (Unix) and datagram sockets are passed over.
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (address.ss_family != AF_INET && address.ss_family != AF_INET6)) {
        return false;
    }
    int type = 0;
    socklen_t typeLength = sizeof type;
    return getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 &&
           type == SOCK_STREAM;
}

// Calls fn(descriptor, identity) for each TCP socket of the process.
template <class Fn>
void forEachTcpSocket(Fn fn) {
    // Without /proc nothing is listed, so no socket is found and the session goes unwatched.
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) {
        return;
    }
    // While the directory is open, the listing includes its own descriptor, which is skipped.
    const int own = dirfd(directory);
    while (const dirent* entry = readdir(directory)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor == own) {
            continue;
        }
        const int fd = static_cast<int>(descriptor);
        if (auto identity = identityOf(fd); identity && isTcp(fd)) {
            fn(fd, *identity);
        }
    }
    closedir(directory);
}

void setOption(int descriptor, int level, int name, int value) {
    setsockopt(descriptor, level, name, &value, sizeof value);
}

// Idle seconds before the first probe, seconds between probes, probes unanswered before
// the connection is given up: a vanished server is noticed within about a minute.
constexpr int keepaliveIdleSeconds = 30;
constexpr int keepaliveIntervalSeconds = 10;
constexpr int keepaliveProbes = 3;
// Data the server does not acknowledge for this long ends the connection.
constexpr int unacknowledgedMilliseconds = 30000;

}  // namespace

bool SessionSocket::current() const {
    auto identity = identityOf(descriptor);
    return identity && identity->first == device && identity->second == inode;
}

std::set<Identity> openTcpSockets() {
    std::set<Identity> sockets;
    forEachTcpSocket([&](int, const Identity& identity) { sockets.insert(identity); });
    return sockets;
}

std::optional<SessionSocket> socketOpenedSince(const std::set<Identity>& before) {
    std::optional<SessionSocket> found;
    int count = 0;
    forEachTcpSocket([&](int descriptor, const Identity& identity) {
        if (!before.contains(identity)) {
            ++count;
            found = SessionSocket{descriptor, identity.first, identity.second};
        }
    });
    // Two new sockets, say from another thread connecting meanwhile, give none rather than a
    // guess.
    return count == 1 ? found : std::nullopt;
}

void enableKeepalives(const SessionSocket& socket) {
    if (!socket.current()) {
        return;
    }
    setOption(socket.descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
    setOption(socket.descriptor, IPPROTO_TCP, TCP_KEEPIDLE, keepaliveIdleSeconds);
    setOption(socket.descriptor, IPPROTO_TCP, TCP_KEEPINTVL, keepaliveIntervalSeconds);
    setOption(socket.descriptor, IPPROTO_TCP, TCP_KEEPCNT, keepaliveProbes);
    setOption(socket.descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, unacknowledgedMilliseconds);
}

SessionWatchdog::SessionWatchdog(SessionSocket socket)
    : socket_(socket), thread_([this] { run(); }) {}

// stopping_ is set under the lock, so run() cannot miss it between checking and waiting.
SessionWatchdog::~SessionWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SessionWatchdog::arm(std::chrono::steady_clock::time_point deadline) {
    {
        std::lock_guard lock(mutex_);
        deadline_ = deadline;
        // A new watch starts unfired, and the notify makes run() wait for this deadline instead of
        // the old one.
        fired_ = false;
    }
    changed_.notify_all();
}

// Taking the lock means run() has either fired already, so true is returned, or will find no
// deadline and not fire.
bool SessionWatchdog::disarm() {
    std::lock_guard lock(mutex_);
    deadline_.reset();
    return fired_;
}

void SessionWatchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!deadline_) {
            // Sleeps until arm() or the destructor notifies; a spurious wake just loops back here.
            changed_.wait(lock);
            continue;
        }
        // Kept to tell, after waking, whether the timed-out watch is still the armed one; a disarm
        // or re-arm fails the check and the loop waits again.
        const auto deadline = *deadline_;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && deadline_ &&
            *deadline_ == deadline && !fired_) {
            // The call is still inside the driver, which holds the socket open: it cannot
            // have been closed and reused, but the identity is checked all the same.
            if (socket_.current()) {
                shutdown(socket_.descriptor, SHUT_RDWR);
            }
            // disarm() reports this flag, and clearing the deadline keeps one arm from shutting
            // the socket down twice.
            fired_ = true;
            deadline_.reset();
        }
    }
}

}  // namespace consumidor::db
