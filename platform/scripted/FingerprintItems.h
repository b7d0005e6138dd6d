#pragma once
// The script's device items for the fingerprint readers. Each becomes a line of the reader
// simulator's control file (platform/fingerprint/SimulatorControl.h), written when the
// virtual clock reaches the item:
//   finger ID            the consumer puts the finger whose template id is ID on the reader
//   finger status N      the reader's next capture ends with status N (-18, -21, ...)
//   finger hang          the reader's next capture hangs until it is cancelled
//   reader plugged|unplugged
//   sample TEXT          the NBioBSP component (kind "6") captures the fingerprint TEXT

#include <optional>
#include <string>
#include <vector>

namespace consumidor::platform::scripted {

struct FingerprintAction {
    std::string controlLine;
};

// The action of a fingerprint item; nothing when the keyword is not one. Throws
// std::invalid_argument saying what was expected when its arguments are wrong.
std::optional<FingerprintAction> parseFingerprintItem(const std::string& keyword,
                                                      const std::vector<std::string>& args);

// Hands the action to the reader simulator; a text for the transcript when there is none
// (CIDBIO_SIM_CONTROL not set) or its control file cannot be written, else empty.
std::string deliverFingerprint(const FingerprintAction& action);

}  // namespace consumidor::platform::scripted
