/*
 * Implements the absent and the simulated NBioBSP components. A simulated capture reads its
 * samples from the control file that the environment names.
 */
#include "platform/fingerprint/SimulatedNBioBsp.h"

#include <stdexcept>
#include <thread>

#include "platform/fingerprint/SimulatorControl.h"

namespace consumidor::platform::fingerprint {

namespace {

constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace

void UnavailableNBioBsp::create() {
    throw std::runtime_error("componente NBioBSP não disponível neste terminal");
}

void SimulatedNBioBsp::create() {
    result_ = "0";
}

std::string SimulatedNBioBsp::LeitorDigital() {
    // Clears a cancel left by an earlier capture; cancelCapture may set it again from another
    // thread during the loop.
    cancelled_ = false;
    const auto control = SimulatorControl::fromEnvironment();
    // Without a control file, a capture returns empty at once.
    if (!control) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (!cancelled_ && std::chrono::steady_clock::now() < deadline) {
        // take removes the sample line, so each sample answers one capture. The file is polled
        // every 2 ms until a sample arrives, a cancel comes or the 1000 ms limit passes.
        if (const auto line = control->take({"sample"})) {
            return std::string(controlArgument(*line));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return {};
}

void SimulatedNBioBsp::VerifyMatch(std::string& captured, std::string& stored) {
    // Two empty texts do not match.
    result_ = !captured.empty() && captured == stored ? "1" : "0";
}

}  // namespace consumidor::platform::fingerprint
