#pragma once
// Ports of the terminal's peripherals. Each device family is its own interface with one
// adapter per transport; an adapter that answers "not configured" stands in where the
// terminal has no such device.

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/CentralServices.h"
#include "platform/Https.h"
#include "platform/Xml.h"

namespace consumidor::platform {

// A device or service the terminal is not set up for. The message says what to configure.
class NotConfigured : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The customer-facing display.
class CustomerDisplay {
public:
    virtual ~CustomerDisplay() = default;
    virtual void clear() = 0;
    // Writes text at line and column; the last two arguments are the original protocol's
    // flags (1, 0 for a first-line text; 0, 0 for a second-line text).
    virtual void write(const std::string& text, int line, int column, int flagA, int flagB) = 0;
};

// The badge-reader function sets of the peripherals package.
class BadgeReaders {
public:
    virtual ~BadgeReaders() = default;
    // Open and close the function set of a reader kind; always paired.
    virtual void open(const std::string& kind) = 0;
    virtual void close(const std::string& kind) = 0;
    // One read from a proximity reader: the badge, or nothing when none was read.
    virtual std::optional<std::string> readProximity(const std::string& kind,
                                                     const std::string& port,
                                                     const std::string& speed) = 0;
    // A badge decoded through the reader kind's decoding library, or nothing when the library
    // could not decode it.
    virtual std::optional<std::string> decode(const std::string& directory,
                                              const std::string& buffer) = 0;
};

// Where the PIN pad's funds-transfer client is and who asks.
struct PinPadCpfRequest {
    std::string sitefAddress;
    std::string storeCode;
    std::string terminalCode;
    std::string tefType;
    std::string branchTaxId;
};

// What the PIN pad's CPF reading answers.
struct PinPadCpfResult {
    int configurationResult = 0;  // 0: the funds-transfer client is configured
    int readingStatus = 0;        // 0: a CPF was keyed
    std::string cpf;
};

class PinPad {
public:
    virtual ~PinPad() = default;
    virtual PinPadCpfResult readCpf(const PinPadCpfRequest& request) = 0;
};

// Every peripheral and service the form reaches, as one bundle handed to the form.
struct Peripherals {
    CustomerDisplay* display = nullptr;
    bool terminalKeyboard = false;  // Teclado_OK: the POS keyboard with its Up/Esc/Del keys
    BadgeReaders* badgeReaders = nullptr;
    PinPad* pinPad = nullptr;
    CentralServices* central = nullptr;
    Https* https = nullptr;
    const Xml* xml = nullptr;
};

}  // namespace consumidor::platform
