// The bytes of a burst on a badge reader's serial line are anything a reader or line noise
// sends. Its frames are the burst cut after each terminator (CR, CR LF or CR LF 0x12), in
// order, nothing added; only frames longer than
// kMaxBadgeFrame are left out; and the code trimmed from a frame never holds a CR.

#include <algorithm>
#include <vector>

#include "devices/BadgeLoop.h"
#include "fuzz/FuzzCheck.h"
#include "platform/peripherals/BadgeFrames.h"

using namespace consumidor;
using platform::peripherals::kMaxBadgeFrame;

namespace {

using fuzz::require;

// The frames as the readers' documentation states them, byte by byte: text up to a CR, the
// CR with an LF and a 0x12 that follow it, or the burst's unterminated end.
std::vector<std::string> documentedFrames(std::string_view burst) {
    std::vector<std::string> frames;
    std::string frame;
    const auto endFrame = [&] {
        if (!frame.empty() && frame.size() <= kMaxBadgeFrame) {
            frames.push_back(frame);
        }
        frame.clear();
    };
    for (std::size_t i = 0; i < burst.size(); ++i) {
        frame += burst[i];
        if (burst[i] != '\r') {
            continue;
        }
        for (const char follower : {'\n', '\x12'}) {
            if (i + 1 < burst.size() && burst[i + 1] == follower) {
                frame += burst[++i];
            } else {
                break;
            }
        }
        endFrame();
    }
    endFrame();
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
