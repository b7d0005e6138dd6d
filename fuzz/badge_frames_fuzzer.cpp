// The bytes of a burst on a badge reader's serial line are anything a reader or line noise
// sends. Its frames are the burst cut after each terminator (CR, CR LF or CR LF 0x12), in
// order, nothing added, as a regular expression states them; only frames longer than
// kMaxBadgeFrame are left out; and the code trimmed from a frame never holds a CR.

#include <algorithm>
#include <regex>
#include <vector>

#include "devices/BadgeLoop.h"
#include "fuzz/FuzzCheck.h"
#include "platform/peripherals/BadgeFrames.h"

using namespace consumidor;
using platform::peripherals::kMaxBadgeFrame;

namespace {

using fuzz::require;

// The frames as the readers' documentation states them: text up to a terminator, or the
// burst's unterminated end.
std::vector<std::string> documentedFrames(const std::string& burst) {
    static const std::regex kFrame("[^\r]*(\r\n\x12|\r\n|\r)|[^\r]+$");
    std::vector<std::string> frames;
    for (auto match = std::sregex_iterator(burst.begin(), burst.end(), kFrame);
         match != std::sregex_iterator(); ++match) {
        if (match->length() <= static_cast<std::ptrdiff_t>(kMaxBadgeFrame)) {
            frames.push_back(match->str());
        }
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string burst(fuzz::asText(data, size));
    const std::deque<std::string> frames = platform::peripherals::splitBadgeFrames(burst);
    const std::vector<std::string> documented = documentedFrames(burst);
    require(std::equal(frames.begin(), frames.end(), documented.begin(), documented.end()),
            "the documented frames");
    for (const std::string& frame : frames) {
        require(!frame.empty(), "no empty frame");
        require(devices::badgeCode("1", frame).find('\r') == std::string::npos,
                "no CR in a badge code");
    }
    return 0;
}
