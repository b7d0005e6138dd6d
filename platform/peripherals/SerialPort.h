#pragma once
// A serial device opened raw, 8 data bits, no parity, one stop bit, for the terminal's
// serial peripherals. Owns the open device; errors name it.

#include <string>
#include <string_view>

namespace consumidor::platform::peripherals {

// Sets an open serial device raw at baud, 8 data bits, no parity, one stop bit, no flow
// control, ignoring the modem lines. False when the device refused a setting (errno tells).
// Throws std::invalid_argument for a baud rate the system does not offer.
bool configureRaw8N1(int fd, int baud);

// Throws std::invalid_argument for a baud rate the system does not offer; a setting that can
// never work is said before any device is opened.
void requireOfferedBaud(int baud);

class SerialPort {
public:
    // Opens and configures the device; throws std::runtime_error naming it when that fails,
    // std::invalid_argument for a baud rate the system does not offer.
    SerialPort(std::string device, int baud);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Writes every byte, however many calls the device needs to take them.
    void write(std::string_view bytes);
    const std::string& device() const { return device_; }

private:
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::string device_;
    int fd_ = -1;
};

}  // namespace consumidor::platform::peripherals
