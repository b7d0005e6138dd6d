#pragma once
// Badge frames out of the bytes a reader sends on a serial line. Readers end a badge with CR
// LF 0x12, CR LF, a CR alone, or with nothing but a pause; a burst of bytes without a CR is
// one badge.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace consumidor::platform::peripherals {

// Longest frame taken for a badge; a longer one is line noise or a reader gone wrong, and is
// dropped whole rather than cut into codes.
inline constexpr std::size_t kMaxBadgeFrame = 256;

// The frames of one burst, each with its terminator, in the order sent; frames longer than
// kMaxBadgeFrame are left out.
std::deque<std::string> splitBadgeFrames(std::string_view burst);

}  // namespace consumidor::platform::peripherals
