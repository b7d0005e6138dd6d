#pragma once
// libcidbiosim.so: a stand-in for the IdBio reader library with its 27 entry points and its
// calling conventions, for the tests and the demo. It behaves as a reader would: templates
// are stored by id (and kept in "<control file>.templates" when the reader is closed), a
// capture waits for a finger up to the time limit of parameter 7 (milliseconds, 1000 unless
// set), and what the reader does next is driven through the control file of
// platform/fingerprint/SimulatorControl.h.
//
// Beyond the vendor's entry points it exports counters, so a test can prove that every
// buffer it handed out came back exactly once.

#include <cstdint>

// The simulator's statuses.
namespace consumidor::platform::fingerprint::simulated {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNotConnected = -1;  // unplugged, or not opened with Init
inline constexpr std::int32_t kTimeout = -2;       // no finger within the time limit
inline constexpr std::int32_t kCancelled = -3;     // CancelCapture or Terminate
inline constexpr std::int32_t kRejected = -10;     // a template the reader refused
inline constexpr std::int32_t kUnknownTemplate = -11;
inline constexpr std::int32_t kBadArgument = -12;
inline constexpr std::int32_t kNoMatch = -19;
inline constexpr std::int32_t kNotRegistered = -18;
inline constexpr std::int32_t kNotDetected = -21;
}  // namespace consumidor::platform::fingerprint::simulated

extern "C" {
// Buffers handed out, buffers released, and releases of a pointer the simulator did not hand
// out (or released twice) since the library was loaded or the counters were reset.
std::int64_t CidbioSim_Allocations();
std::int64_t CidbioSim_Releases();
std::int64_t CidbioSim_BadReleases();
// Forgets the templates in memory and the counters, and closes the reader.
void CidbioSim_Reset();
}
