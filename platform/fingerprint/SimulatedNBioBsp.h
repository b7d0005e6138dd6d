#pragma once
// The NBioBSP component of reader kind "6". The vendor's component is a Windows COM object;
// on these tills it is either absent (UnavailableNBioBsp: the reader loop ends at once and
// consumers identify themselves by keypad) or simulated for tests and demonstrations
// (SimulatedNBioBsp: captures are the "sample TEXT" lines of the reader simulator's control
// file, and two fingerprint texts match when they are equal).

#include <atomic>
#include <chrono>
#include <string>

#include "platform/NBioBsp.h"

namespace consumidor::platform::fingerprint {

class UnavailableNBioBsp final : public NBioBsp {
public:
    void create() override;
    std::string LeitorDigital() override { return {}; }
    void cancelCapture() override {}
    void VerifyMatch(std::string&, std::string&) override {}
    std::string MatchingResult() const override { return "0"; }
};

class SimulatedNBioBsp final : public NBioBsp {
public:
    // How long a capture waits for a sample.
    static constexpr std::chrono::milliseconds kTimeLimit{1000};

    void create() override;
    std::string LeitorDigital() override;
    void cancelCapture() override { cancelled_ = true; }
    void VerifyMatch(std::string& captured, std::string& stored) override;
    std::string MatchingResult() const override { return result_; }

private:
    std::atomic<bool> cancelled_{false};
    std::string result_ = "0";
};

}  // namespace consumidor::platform::fingerprint
