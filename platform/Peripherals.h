#pragma once
// Ports of the terminal's peripherals. Each device family is its own interface with one
// adapter per transport; an adapter that answers "not configured" stands in where the
// terminal has no such device.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Value.h"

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
    // One read from a proximity reader; true and the badge in value when one was read.
    virtual bool readProximity(const std::string& kind, const std::string& port,
                               const std::string& speed, std::string& value) = 0;
    // Decodes a badge through the reader kind's decoding library; true on success.
    virtual bool decode(std::string& decoded, const std::string& directory,
                        const std::string& buffer) = 0;
};

// What the PIN pad's CPF reading answers: [0] configuration result (0 = configured),
// [1] reading status (0 = a CPF was keyed), [2] the CPF.
struct PinPadCpfRequest {
    std::string sitefAddress;
    std::string storeCode;
    std::string terminalCode;
    std::string tefType;
    std::string branchTaxId;
};

class PinPad {
public:
    virtual ~PinPad() = default;
    virtual std::vector<core::Value> readCpf(const PinPadCpfRequest& request) = 0;
};

// Services of the central server.
class CentralServices {
public:
    virtual ~CentralServices() = default;
    // Reads ("BUSCA_SENHA") or updates ("UPDATE_SENHA") a consumer password; true on success,
    // result[0] then holds the stored password.
    virtual bool consumerPassword(const std::vector<std::string>& args,
                                  const std::string& operation,
                                  std::vector<core::Value>& result) = 0;
    // Consults a consumer online (address, branch, code, client, situation); true on
    // success with ten result values.
    virtual bool consultConsumer(const std::vector<std::string>& args,
                                 std::vector<core::Value>& result) = 0;
    // Runs a named method of a server module; returns the method's message, empty on
    // success.
    virtual std::string runMethod(const std::string& method, const std::string& module,
                                  const std::string& textA, const std::string& textB) = 0;
};

// Every peripheral and service the form reaches, as one bundle handed to the form.
struct Peripherals {
    CustomerDisplay* display = nullptr;
    bool terminalKeyboard = false;  // Teclado_OK: the POS keyboard with its Up/Esc/Del keys
    BadgeReaders* badgeReaders = nullptr;
    PinPad* pinPad = nullptr;
    CentralServices* central = nullptr;
};

}  // namespace consumidor::platform
