/*
 * Checks the conversion between hexadecimal text and bytes: Hex2Bin reads either letter case and
 * skips blanks, and Bin2HexExt writes in the chosen case, with or without spaces. Both are checked
 * to round-trip all 256 byte values.
 */
#include "core/Hex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace consumidor::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexTest, ReadsEitherCaseAndSkipsBlanks) {
    EXPECT_EQ(Hex2Bin("FFCA000000"), (Bytes{0xFF, 0xCA, 0x00, 0x00, 0x00}));
    // Spaces, tabs and line breaks may fall between digit pairs and are dropped before pairing.
    EXPECT_EQ(Hex2Bin("de AD\tbe\r\nEF"), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(Hex2Bin(""), Bytes{});
}

TEST(HexTest, WritesInTheAskedCaseAndSpacing) {
    const Bytes bytes{0x04, 0xA2, 0x5F};
    EXPECT_EQ(Bin2HexExt(bytes, false, true), "04A25F");
    EXPECT_EQ(Bin2HexExt(bytes, false, false), "04a25f");
    EXPECT_EQ(Bin2HexExt(bytes, true, true), "04 A2 5F");
    EXPECT_EQ(Bin2HexExt({}, true, true), "");
}

TEST(HexTest, RoundTripsEveryByte) {
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(Hex2Bin(Bin2HexExt(all, false, true)), all);
    EXPECT_EQ(Hex2Bin(Bin2HexExt(all, true, false)), all);
}

TEST(HexTest, RejectsMalformedText) {
    // Each bad text has an odd count of digits once blanks are skipped, a non-hex character such
    // as 'G' or 'x', or a separator that is not a blank.
    for (const std::string_view bad : {"ABC", "A", "GG", "0x12", "12-34", "1 2 3"}) {
        EXPECT_THROW(Hex2Bin(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace consumidor::core
