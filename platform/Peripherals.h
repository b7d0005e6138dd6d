#pragma once
// Ports of the terminal's peripherals. Each device family is its own interface with one
// adapter per transport; an adapter that answers "not configured" stands in where the
// terminal has no such device.

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/CentralServices.h"
#include "platform/Https.h"
#include "platform/IdBioEntryPoints.h"
#include "platform/NBioBsp.h"
#include "platform/Processes.h"
#include "platform/SmartCards.h"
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

// The badge readers on a port: the reader function sets of the peripherals package, the
// serial reader the form reads itself (kind "5") and the reader kind's decoding library.
class BadgeReaders {
public:
    virtual ~BadgeReaders() = default;
    // Open and close the function set of a reader kind; always paired.
    virtual void open(const std::string& kind) = 0;
    virtual void close(const std::string& kind) = 0;
    // One read from a reader of an open function set: one badge frame as the reader sent it,
    // terminator included, or nothing when none came within a fraction of a second or the
    // port cannot be used. Never blocks for long, so the caller can let events run between
    // reads.
    virtual std::optional<std::string> readProximity(const std::string& kind,
                                                     const std::string& port, int speed) = 0;
    // One read of the serial reader of kind "5": the port opened exclusively at speed, 8N1,
    // up to 51 bytes within one second, the port closed again. The bytes read, or nothing
    // when the port could not be opened or configured or nothing came.
    virtual std::optional<std::string> readSerialPort(const std::string& port, int speed) = 0;
    // A badge decoded through the reader kind's decoding library, or nothing when the library
    // could not decode it. Throws NotConfigured when no library is set up or it cannot be
    // loaded.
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
    SmartCardReaders* smartCards = nullptr;
    CentralServices* central = nullptr;
    Https* https = nullptr;
    // Fingerprint readers: the IdBio reader library (kind "8") and the NBioBSP component ("6").
    IdBioLibrary* idBioLibrary = nullptr;
    NBioBsp* nbioBsp = nullptr;
    Processes* processes = nullptr;
    LoyaltyImporter importer;
    const Xml* xml = nullptr;
};

}  // namespace consumidor::platform
