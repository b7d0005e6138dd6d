#include "platform/peripherals/BadgeFrames.h"

namespace consumidor::platform::peripherals {

namespace {

// Length of the terminator starting at a CR: the CR, then LF, then 0x12 when they follow.
std::size_t terminatorLength(std::string_view rest) {
    std::size_t length = 1;
    if (rest.size() > length && rest[length] == '\n') {
        ++length;
        if (rest.size() > length && rest[length] == '\x12') {
            ++length;
        }
    }
    return length;
}

}  // namespace

std::deque<std::string> splitBadgeFrames(std::string_view burst) {
    std::deque<std::string> frames;
    while (!burst.empty()) {
        const std::size_t cr = burst.find('\r');
        const std::size_t length =
            cr == std::string_view::npos ? burst.size() : cr + terminatorLength(burst.substr(cr));
        if (length <= kMaxBadgeFrame) {
            frames.emplace_back(burst.substr(0, length));
        }
        burst.remove_prefix(length);
    }
    return frames;
}

}  // namespace consumidor::platform::peripherals
