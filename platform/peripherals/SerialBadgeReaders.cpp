#include "platform/peripherals/SerialBadgeReaders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/peripherals/BadgeDecoderLibrary.h"
#include "platform/peripherals/BadgeFrames.h"
#include "platform/peripherals/SerialPort.h"

namespace consumidor::platform::peripherals {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Pause after a port that cannot be opened, so that a reader unplugged does not turn the
// reader loop into a busy loop.
constexpr milliseconds kRetryPause{100};
// A burst longer than this is a stream of noise: it is dropped and the port's queue flushed.
constexpr std::size_t kMaxBurst = 4096;

// The device opened for reading and writing, as an existing device, exclusively: the kernel
// refuses other opens of the terminal (TIOCEXCL) and other tills' programs that lock it
// (flock). -1 when it cannot be had.
int openExclusive(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The device opened exclusively and set raw at speed, 8N1; -1 when either fails. Throws
// std::invalid_argument for a speed the system does not offer.
int openConfigured(const std::string& device, int speed) {
    requireOfferedBaud(speed);
    const int fd = openExclusive(device);
    if (fd < 0) {
        return -1;
    }
    bool configured = false;
    try {
        configured = configureRaw8N1(fd, speed);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!configured) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits up to `wait` for bytes; false on time-out or when the device is gone.
bool waitReadable(int fd, milliseconds wait, bool& gone) {
    pollfd ready{fd, POLLIN, 0};
    const int n = poll(&ready, 1, static_cast<int>(wait.count()));
    if (n < 0) {
        gone = errno != EINTR;
        return false;
    }
    if (n == 0) {
        return false;
    }
    if ((ready.revents & POLLIN) == 0) {
        gone = true;  // hung up or failed: a USB reader unplugged, a closed pseudo-terminal
        return false;
    }
    return true;
}

// Appends what is waiting, at most `limit` bytes in all; false when the device is gone.
bool appendAvailable(int fd, std::string& bytes, std::size_t limit) {
    char buffer[512];
    const std::size_t room = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t n = ::read(fd, buffer, room);
    if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace

// An open port, closed with this object.
class SerialBadgeReaders::Line {
public:
    Line(std::string port, int speed, int fd) : port_(std::move(port)), speed_(speed), fd_(fd) {}
    ~Line() { ::close(fd_); }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool serves(const std::string& port, int speed) const {
        return port == port_ && speed == speed_;
    }
    int fd() const { return fd_; }

private:
    std::string port_;
    int speed_;
    int fd_;
};

SerialBadgeReaders::SerialBadgeReaders(std::filesystem::path decoderLibrary)
    : decoderPath_(std::move(decoderLibrary)) {}

SerialBadgeReaders::~SerialBadgeReaders() = default;

void SerialBadgeReaders::open(const std::string&) {
    frames_.clear();
}

void SerialBadgeReaders::close(const std::string&) {
    line_.reset();
    frames_.clear();
}

std::optional<std::string> SerialBadgeReaders::readProximity(const std::string&,
                                                             const std::string& port, int speed) {
    if (frames_.empty() && lineReady(port, speed)) {
        readBurst();
    }
    if (frames_.empty()) {
        return std::nullopt;
    }
    std::string frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

// The port of the function set, opened and set up on first use; false (after a short pause)
// when it cannot be.
bool SerialBadgeReaders::lineReady(const std::string& port, int speed) {
    if (line_ && line_->serves(port, speed)) {
        return true;
    }
    line_.reset();
    const int fd = openConfigured(port, speed);
    if (fd < 0) {
        std::this_thread::sleep_for(kRetryPause);
        return false;
    }
    line_ = std::make_unique<Line>(port, speed, fd);
    return true;
}

// One burst: the bytes that arrive until the line falls silent for kFrameGap, split into
// frames. A device gone drops the line, to be opened again on the next read.
void SerialBadgeReaders::readBurst() {
    std::string burst;
    bool gone = false;
    milliseconds wait = kReadWait;
    while (burst.size() < kMaxBurst && waitReadable(line_->fd(), wait, gone)) {
        if (!appendAvailable(line_->fd(), burst, kMaxBurst)) {
            gone = true;
            break;
        }
        wait = kFrameGap;
    }
    if (gone) {
        line_.reset();
        return;
    }
    if (burst.size() >= kMaxBurst) {
        tcflush(line_->fd(), TCIFLUSH);
        return;
    }
    frames_ = splitBadgeFrames(burst);
}

std::optional<std::string> SerialBadgeReaders::readSerialPort(const std::string& port, int speed) {
    const int fd = openConfigured(port, speed);
    if (fd < 0) {
        std::this_thread::sleep_for(kRetryPause);
        return std::nullopt;
    }
    std::string bytes;
    bool gone = false;
    const auto deadline = Clock::now() + kSerialReadTime;
    while (bytes.size() < kSerialReadBytes && !gone) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !waitReadable(fd, left, gone)) {
            break;
        }
        gone = !appendAvailable(fd, bytes, kSerialReadBytes);
    }
    // One read is one badge: what the reader sent beyond the 51 bytes is the rest of that
    // frame, not the next badge.
    tcflush(fd, TCIFLUSH);
    ::close(fd);
    if (bytes.empty()) {
        if (gone) {
            std::this_thread::sleep_for(kRetryPause);
        }
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> SerialBadgeReaders::decode(const std::string& directory,
                                                      const std::string& buffer) {
    if (!decoder_) {
        decoder_ = std::make_unique<BadgeDecoderLibrary>(decoderPath_);
    }
    return decoder_->decode(directory, buffer);
}

}  // namespace consumidor::platform::peripherals
