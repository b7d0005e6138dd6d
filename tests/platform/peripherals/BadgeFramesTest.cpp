/*
 * Table-driven check of splitBadgeFrames, which cuts a burst of serial bytes into badge frames. A
 * frame ends at \r, at \r\n, or at \r\n followed by 0x12, and the terminator stays in the frame. A
 * lone \n is data, and unterminated trailing text is still a frame. A run of 300 bytes before its
 * terminator is dropped whole, while 254 bytes plus \r\n is kept.
 */
#include "platform/peripherals/BadgeFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace consumidor::platform::peripherals {
namespace {

using ::testing::ElementsAreArray;

struct FramesCase {
    std::string name;
    std::string burst;
    std::vector<std::string> frames;
};

// Failure output shows the row's name instead of dumping the raw burst.
void PrintTo(const FramesCase& c, std::ostream* os) {
    *os << c.name;
}

class BadgeFramesTest : public ::testing::TestWithParam<FramesCase> {};

TEST_P(BadgeFramesTest, SplitsABurstIntoBadges) {
    EXPECT_THAT(splitBadgeFrames(GetParam().burst), ElementsAreArray(GetParam().frames));
}

// The name generator turns each row's name into its test name, for example
// Terminators/BadgeFramesTest.SplitsABurstIntoBadges/CrLf.
INSTANTIATE_TEST_SUITE_P(
    Terminators, BadgeFramesTest,
    ::testing::Values(
        FramesCase{"CrLf12", "12345\r\n\x12", {"12345\r\n\x12"}},
        FramesCase{"CrLf", "12345\r\n", {"12345\r\n"}}, FramesCase{"Cr", "12345\r", {"12345\r"}},
        FramesCase{"None", "12345", {"12345"}},
        FramesCase{"TwoBadges", "111\r\n222\r\n\x12", {"111\r\n", "222\r\n\x12"}},
        FramesCase{"LfWithoutCrIsData", "1\n2", {"1\n2"}},
        FramesCase{"TooLongDropped", std::string(300, '7') + "\r\n55\r", {"55\r"}},
        FramesCase{"LongestKept", std::string(254, '7') + "\r\n", {std::string(254, '7') + "\r\n"}},
        FramesCase{"Empty", "", {}}),
    [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace consumidor::platform::peripherals
