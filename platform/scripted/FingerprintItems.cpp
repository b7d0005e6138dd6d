/*
 * Turns a script's fingerprint items into control lines for the reader simulator and writes them
 * to it. parseFingerprintItem checks the arguments and builds the line. deliverFingerprint appends
 * it to the control file and reports any failure as text instead of throwing.
 */
#include "platform/scripted/FingerprintItems.h"

#include <charconv>
#include <stdexcept>

#include "platform/fingerprint/SimulatorControl.h"

namespace consumidor::platform::scripted {

namespace {

// std::from_chars accepts a leading '-' but not '+' or spaces, and the end check rejects trailing
// text. The empty check is what makes "" fail.
bool wholeNumber(const std::string& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

FingerprintAction fingerItem(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "hang") {
        return {"hang"};
    }
    if (args.size() == 1 && wholeNumber(args[0])) {
        return {"finger " + args[0]};
    }
    // wholeNumber allows any sign, so the first character is checked as well: "status -18" passes,
    // while "status 18" throws.
    if (args.size() == 2 && args[0] == "status" && wholeNumber(args[1]) && args[1][0] == '-') {
        return {"status " + args[1]};
    }
    throw std::invalid_argument("expected finger ID, finger status -N or finger hang");
}

}  // namespace

std::optional<FingerprintAction> parseFingerprintItem(const std::string& keyword,
                                                      const std::vector<std::string>& args) {
    if (keyword == "finger") {
        return fingerItem(args);
    }
    if (keyword == "reader") {
        if (args.size() == 1 && (args[0] == "plugged" || args[0] == "unplugged")) {
            return FingerprintAction{args[0] == "plugged" ? "plugged yes" : "plugged no"};
        }
        throw std::invalid_argument("expected reader plugged or reader unplugged");
    }
    if (keyword == "sample") {
        if (args.size() != 1 || args[0].empty()) {
            throw std::invalid_argument("expected sample TEXT");
        }
        return FingerprintAction{"sample " + args[0]};
    }
    // Only std::nullopt here means the keyword belongs to some other kind of item; a known keyword
    // with bad arguments always throws.
    return std::nullopt;
}

std::string deliverFingerprint(const FingerprintAction& action) {
    const auto control = fingerprint::SimulatorControl::fromEnvironment();
    if (!control) {
        return "'" + action.controlLine + "' not delivered: no reader simulator (" +
               fingerprint::kSimulatorControlVariable + " not set)";
    }
    // A write failure becomes transcript text, so one undelivered item does not stop the script.
    try {
        control->append(action.controlLine);
    } catch (const std::exception& e) {
        return "'" + action.controlLine + "' not delivered: " + e.what();
    }
    // An empty string means the line was written.
    return {};
}

}  // namespace consumidor::platform::scripted
