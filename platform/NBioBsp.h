#pragma once
// The NBioBSP fingerprint component of reader kind "6": one capture as the peripherals
// package offers it (LeitorDigital) and the component's template matching.

#include <string>

namespace consumidor::platform {

class NBioBsp {
public:
    virtual ~NBioBsp() = default;
    // Makes the component anew, at each start of the reader loop; throws when it cannot.
    virtual void create() = 0;
    // One capture: the fingerprint's text, empty when none was captured. Waits for a finger
    // up to the device's own time limit; cancelCapture, from another thread, ends it early.
    virtual std::string LeitorDigital() = 0;
    virtual void cancelCapture() = 0;
    // Compares two fingerprint texts; MatchingResult then reads "1" for a match, else "0".
    virtual void VerifyMatch(std::string& captured, std::string& stored) = 0;
    virtual std::string MatchingResult() const = 0;
};

}  // namespace consumidor::platform
