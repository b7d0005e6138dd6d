/*
 * A loopback TCP proxy that holds traffic back by half a round trip in each direction and counts
 * round trips. The constructor listens on a free loopback port and starts an acceptor thread. Each
 * accepted client gets a new connection to the target port and a Link of two Relays. In each Relay
 * a reader thread queues timestamped pieces and a writer thread sends them once they are due.
 * throughProxy and portOf rewrite and read connection strings so that a client reaches the target
 * through the proxy.
 */
#include "bench/DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <regex>
#include <stdexcept>

namespace consumidor::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Coalescing is switched off so small pieces leave at once instead of adding latency beyond the
// configured delay.
void noDelay(int socket) {
    int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectToLoopback(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("the proxy cannot reach port " + std::to_string(port));
    }
    noDelay(socket);
    return socket;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE. Any error or zero return gives false.
bool writeAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One direction of a connection: what the reader takes in leaves through the writer half a
// round trip later, in order. An empty piece marks the end of the stream.
class Relay {
public:
    // reader_ and writer_ are declared last, so every member the threads touch is constructed
    // before they start.
    Relay(int from, int to, std::chrono::microseconds delay, std::function<void()> onData)
        : from_(from), to_(to), delay_(delay), onData_(std::move(onData)) {
        reader_ = std::thread([this] { readLoop(); });
        writer_ = std::thread([this] { writeLoop(); });
    }
    // The flag only wakes the writer. The reader leaves recv only when its socket ends or is shut
    // down, which is why Link shuts its sockets down before destroying the relays; otherwise the
    // join would hang.
    ~Relay() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        ready_.notify_all();
        reader_.join();
        writer_.join();
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

private:
    void readLoop() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from_, buffer, sizeof buffer, 0);
            if (n > 0) {
                // Called on arrival at the proxy, before the delay, so counting follows what was
                // sent rather than what was delivered.
                onData_();
            }
            // End of stream (0) and an error (negative) both queue the empty end marker and stop
            // reading.
            push(n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string());
            if (n <= 0) {
                return;
            }
        }
    }

    void push(std::string piece) {
        {
            const std::lock_guard lock(mutex_);
            // The delay is fixed and the clock steady, so due times never decrease along the
            // queue. The writer therefore only ever waits on the front piece.
            pieces_.push_back({Clock::now() + delay_, std::move(piece)});
        }
        ready_.notify_all();
    }

    void writeLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stopped_ || !pieces_.empty(); });
            if (stopped_) {
                return;
            }
            auto [due, piece] = std::move(pieces_.front());
            pieces_.pop_front();
            // Waits without holding the mutex, so the reader can keep queuing. True means a stop
            // was requested, and the pieces still queued are dropped.
            if (ready_.wait_until(lock, due, [this] { return stopped_; })) {
                return;
            }
            // The send runs unlocked so a slow peer does not block the reader's push.
            lock.unlock();
            const bool sent = !piece.empty() && writeAll(to_, piece);
            lock.lock();
            // After the end marker or a failed send, only the write half is shut down. The peer
            // sees end of stream while the other direction goes on.
            if (!sent) {
                ::shutdown(to_, SHUT_WR);
                return;
            }
        }
    }

    struct Piece {
        Clock::time_point due;
        std::string data;
    };

    int from_;
    int to_;
    std::chrono::microseconds delay_;
    std::function<void()> onData_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Piece> pieces_;
    bool stopped_ = false;
    std::thread reader_;
    std::thread writer_;
};

}  // namespace

// A client's connection and the proxy's connection to the server, relayed both ways.
struct DelayProxy::Link {
    // Both callbacks hold the proxy by reference, so the proxy must outlive every Link; its
    // destructor clears links_ first. up carries client-to-server data and reports clientSpoke.
    Link(int clientSocket, int serverSocket, std::chrono::microseconds halfTrip, DelayProxy& proxy)
        : client(clientSocket),
          server(serverSocket),
          up(std::make_unique<Relay>(client, server, halfTrip, [&proxy] { proxy.clientSpoke(); })),
          down(std::make_unique<Relay>(server, client, halfTrip,
                                       [&proxy] { proxy.serverSpoke(); })) {}
    // Shutting both sockets down makes the blocked recv calls return so the relays can join. The
    // sockets are closed only after both relays are gone, so no thread uses a descriptor number
    // that has been reused.
    ~Link() {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        up.reset();
        down.reset();
        ::close(client);
        ::close(server);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    int client;
    int server;
    std::unique_ptr<Relay> up;
    std::unique_ptr<Relay> down;
};

// Integer division of microseconds: a 2001 µs round trip gives 1000 µs each way.
DelayProxy::DelayProxy(int targetPort, std::chrono::microseconds roundTrip)
    : targetPort_(targetPort), halfTrip_(roundTrip / 2) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left zero so the kernel picks a free one; getsockname reads it back into port_.
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the delaying proxy cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy() {
    // acceptLoop polls with a 100 ms timeout, so it sees the flag within that time even without a
    // connection.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    const std::lock_guard lock(linksMutex_);
    for (auto& link : links_) {
        link.reset();  // shuts the sockets down and joins the relays
    }
    links_.clear();
}

void DelayProxy::clientSpoke() {
    // exchange returns the earlier value, so only the first client piece while the flag is false
    // counts. A request split over several reads therefore counts once.
    if (!clientSpokeLast_.exchange(true)) {
        ++roundTrips_;
    }
}

void DelayProxy::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A timeout or a poll error just loops, so the stop flag is checked again.
        if (::poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        noDelay(client);
        const int server = connectToLoopback(targetPort_);
        const std::lock_guard lock(linksMutex_);
        links_.push_back(std::make_unique<Link>(client, server, halfTrip_, *this));
    }
}

std::string throughProxy(const std::string& connectionString, int port) {
    std::string text = std::regex_replace(
        connectionString, std::regex("(^|;)Server=[^;]*", std::regex::icase), "$1Server=127.0.0.1");
    return std::regex_replace(text, std::regex("(^|;)Port=[^;]*", std::regex::icase),
                              "$1Port=" + std::to_string(port));
}

int portOf(const std::string& connectionString) {
    std::smatch match;
    if (std::regex_search(connectionString, match,
                          std::regex("(^|;)Port=([0-9]+)", std::regex::icase))) {
        return std::stoi(match[2].str());
    }
    // 5432 is PostgreSQL's default port, taken when the string names none.
    return 5432;
}

}  // namespace consumidor::bench
