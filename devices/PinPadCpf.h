#pragma once
// The consumer's CPF keyed on the payment PIN pad, through the terminal's dedicated
// funds-transfer client; the CPF then runs code resolution like a typed code.

#include <chrono>
#include <optional>
#include <string_view>

#include "form/Subsystem.h"

namespace consumidor::devices {

class PinPadCpf : form::Subsystem {
public:
    // How often the waiting window is let repaint while the PIN pad is being read.
    static constexpr std::chrono::milliseconds kRepaintInterval{50};

    explicit PinPadCpf(const form::FormParts& parts) : Subsystem(parts) {}

    void btnCPFPinPadClick();

private:
    platform::PinPadCpfResult DigitaCpfPinpad();
    void notice(std::string_view key);
};

// The message key of a configuration result of the funds-transfer client; nothing for the
// codes that show no message.
std::optional<std::string_view> configurationMessageKey(int code);

}  // namespace consumidor::devices
