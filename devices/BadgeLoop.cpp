#include "devices/BadgeLoop.h"

#include <charconv>
#include <stdexcept>

#include "core/Text.h"

namespace consumidor::devices {

namespace {

constexpr std::string_view kSerialKind = "5";

// NRVELOCPROX as a whole number of bits per second.
int portSpeed(const std::string& text) {
    int speed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
    if (error != std::errc() || end != text.data() + text.size() || speed <= 0) {
        throw std::invalid_argument("NRVELOCPROX '" + text +
                                    "' não é uma velocidade de porta em bits por segundo");
    }
    return speed;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The text up to the first zero byte, as the reader's buffer holds it.
std::string upToZeroByte(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

bool BadgeLoop::readsBadges(const form::TerminalParameters& params) {
    const std::string& kind = params.IDTIPOPROX;
    return !kind.empty() && kind != "0" && kind != "6" && kind != "8" &&
           !params.CDPORTAPROX.empty() && !params.NRVELOCPROX.empty();
}

std::string badgeCode(std::string_view kind, std::string_view value) {
    if (kind == kSerialKind) {
        return value.size() > 7 ? std::string(value.substr(6, value.size() - 7)) : std::string();
    }
    for (const std::string_view terminator : {"\r\n\x12", "\r\n", "\r"}) {
        if (endsWith(value, terminator)) {
            return std::string(value.substr(0, value.size() - terminator.size()));
        }
    }
    return std::string(value);
}

void BadgeLoop::run() {
    const int speed = portSpeed(params_.NRVELOCPROX);
    platform::BadgeReaders& readers = *services_.peripherals.badgeReaders;
    while (!call_.ConsumidorValidado) {
        try {
            readers.open(params_.IDTIPOPROX);
        } catch (const std::exception&) {
            // A function set that cannot be opened reads nothing; the loop still waits.
        }
        try {
            waitForOneBadge(speed);
        } catch (...) {
            readers.close(params_.IDTIPOPROX);
            throw;
        }
        readers.close(params_.IDTIPOPROX);
        if (!keepsWaiting()) {
            return;
        }
        if (!core::EmptyString(lastBadgeRead_)) {
            form_.tcbEnterClick();
        }
    }
}

bool BadgeLoop::keepsWaiting() const {
    return !call_.CancelaSolicitado && package_.TipoPesquisa != 1 && !call_.ConsumidorValidado;
}

// Reads until one value comes, letting the form's events run between reads so that cancel
// and keys reach it while the reader is silent.
void BadgeLoop::waitForOneBadge(int speed) {
    while (keepsWaiting()) {
        lastBadgeRead_ = readOnce(speed);
        if (lastBadgeRead_.empty()) {
            ui().processMessages();
            continue;
        }
        call_.stCodigo = badgeCode(params_.IDTIPOPROX, lastBadgeRead_);
        return;
    }
}

// What a read gives, as UTF-8: a reader may send any byte, and the code goes on into lookups
// and logs.
std::string BadgeLoop::readOnce(int speed) {
    if (params_.IDTIPOPROX == kSerialKind) {
        return core::repairedUtf8(GetProximidadeReaderValue(speed));
    }
    const std::optional<std::string> value = services_.peripherals.badgeReaders->readProximity(
        params_.IDTIPOPROX, params_.CDPORTAPROX, speed);
    return core::repairedUtf8(upToZeroByte(value.value_or("")));
}

std::string BadgeLoop::GetProximidadeReaderValue(int speed) {
    const std::optional<std::string> bytes =
        services_.peripherals.badgeReaders->readSerialPort(params_.CDPORTAPROX, speed);
    if (!bytes || bytes->empty()) {
        return {};
    }
    call_.stCodigo = upToZeroByte(*bytes);
    return call_.stCodigo;
}

}  // namespace consumidor::devices
