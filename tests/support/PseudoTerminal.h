#pragma once
// A pseudo-terminal: the device side is what a serial or USB-serial peripheral presents to
// the till (a path under /dev/pts); the test plays the peripheral on the other side, reading
// what the till sends and writing what the device would send. The line is raw from the start,
// as a serial port carries bytes unchanged.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace consumidor::test {

class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal available");
        }
        device_ = ptsname(master_);
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
    ~PseudoTerminal() { hangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& device() const { return device_; }

    // What the device sends to the till.
    void send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n <= 0) {
                throw std::runtime_error("pseudo-terminal write failed");
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // The next `count` bytes the till sent; fewer only if it stops sending.
    std::string received(std::size_t count) const {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd ready{master_, POLLIN, 0};
            // The wait only keeps a broken till from hanging the test run.
            if (poll(&ready, 1, 5000) != 1) {
                break;
            }
            char buffer[256];
            const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    // The device unplugged: the till's side hangs up and the path goes away.
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

private:
    int master_;
    std::string device_;
};

}  // namespace consumidor::test
