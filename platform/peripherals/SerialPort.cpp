/*
 * Owns one serial descriptor for the object's lifetime. The constructor resolves the baud rate to
 * a termios speed, opens without delay, sets raw 8N1 and puts the descriptor back into blocking
 * mode. write then sends whole byte strings. Every failure goes through fail, which throws with
 * the device name and the system's error text. The free functions reuse the same speed table and
 * raw setup for descriptors opened elsewhere.
 */
#include "platform/peripherals/SerialPort.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace consumidor::platform::peripherals {

namespace {

// Only these rates are accepted; speedOf searches them in order and throws for any other.
constexpr std::pair<int, speed_t> kSpeeds[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t speedOf(int baud) {
    for (const auto& [rate, speed] : kSpeeds) {
        if (rate == baud) {
            return speed;
        }
    }
    throw std::invalid_argument("unsupported baud rate " + std::to_string(baud));
}

// Raw bytes both ways, 8N1, no flow control; CLOCAL so that a device without modem lines
// is usable.
bool configureRaw(int fd, speed_t speed) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    // Clearing CSIZE before adding CS8 makes the character size exactly eight bits; clearing
    // CSTOPB, PARENB and CRTSCTS gives one stop bit, no parity and no hardware flow control.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS | PARENB | CSIZE);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    return cfsetispeed(&settings, speed) == 0 && cfsetospeed(&settings, speed) == 0 &&
           tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Back to blocking writes once the device is configured: opening without delay only keeps
// open() from waiting for a carrier.
bool makeBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

bool configureRaw8N1(int fd, int baud) {
    return configureRaw(fd, speedOf(baud));
}

void requireOfferedBaud(int baud) {
    // Called only for its throw; the speed it finds is discarded.
    speedOf(baud);
}

SerialPort::SerialPort(std::string device, int baud) : device_(std::move(device)) {
    // Resolved before open, so an unsupported rate throws while there is still no descriptor to
    // close.
    const speed_t speed = speedOf(baud);
    fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        fail("cannot open", errno);
    }
    if (!configureRaw(fd_, speed) || !makeBlocking(fd_)) {
        // errno is saved before close, which could overwrite it.
        const int error = errno;
        ::close(fd_);
        fail("cannot configure", error);
    }
}

SerialPort::~SerialPort() {
    ::close(fd_);
}

void SerialPort::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        // An interrupted write sent nothing and is retried; a partial write drops the sent prefix
        // and loops for the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            fail("cannot write to", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void SerialPort::fail(const std::string& what, int error) const {
    throw std::runtime_error(what + " serial device '" + device_ + "': " + std::strerror(error));
}

}  // namespace consumidor::platform::peripherals
