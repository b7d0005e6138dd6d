#pragma once
// A TCP proxy on loopback in front of a server that holds every piece of data for half a round
// trip in each direction: a database across a network, on one machine. It counts the round
// trips the client makes: the times it speaks after the server has answered (or first).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace consumidor::bench {

class DelayProxy {
public:
    // Listens on a free port of 127.0.0.1 and relays each connection to the target's port.
    DelayProxy(int targetPort, std::chrono::microseconds roundTrip);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return port_; }
    long long roundTrips() const { return roundTrips_.load(); }
    void resetRoundTrips() { roundTrips_ = 0; }

    // Called by the relays: the client sent data, or the server did.
    void clientSpoke();
    void serverSpoke() { clientSpokeLast_ = false; }

private:
    struct Link;
    void acceptLoop();

    int targetPort_;
    std::chrono::microseconds halfTrip_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> roundTrips_{0};
    std::atomic<bool> clientSpokeLast_{false};
    std::mutex linksMutex_;
    std::vector<std::unique_ptr<Link>> links_;
    std::thread acceptor_;
};

// The connection string with its Server and Port replaced by those of a proxy on loopback.
std::string throughProxy(const std::string& connectionString, int port);
// The Port of a connection string; 5432 when it names none.
int portOf(const std::string& connectionString);

}  // namespace consumidor::bench
