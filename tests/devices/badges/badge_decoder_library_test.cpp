// The reader kind's decoding library loaded with dlopen: the example library of this project,
// and libraries that cannot serve.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/peripherals/SerialBadgeReaders.h"

namespace consumidor::platform::peripherals {
namespace {

using ::testing::HasSubstr;

TEST(BadgeDecoderLibraryTest, TheExampleLibraryDecodesWiegandFrames) {
    SerialBadgeReaders readers(EXAMPLE_BADGE_DECODER);
    // Site 0x12, card 0x3039 (12345): parity, 00010010, 0011000000111001, parity.
    EXPECT_EQ(readers.decode("/var/lib/kvo", "02460726"), std::nullopt) << "eight digits";
    EXPECT_EQ(readers.decode("/var/lib/kvo", "246072"), "12345");
    EXPECT_EQ(readers.decode("/var/lib/kvo", "24607Z"), std::nullopt);
    EXPECT_EQ(readers.decode("/var/lib/kvo", ""), std::nullopt);
}

TEST(BadgeDecoderLibraryTest, ALibraryThatCannotServeIsSaidByName) {
    for (const char* library : {"/nonexistent/libdecoder.so", "libc.so.6"}) {
        SerialBadgeReaders readers(library);
        try {
            readers.decode("/tmp", "1");
            ADD_FAILURE() << library;
        } catch (const NotConfigured& e) {
            EXPECT_THAT(e.what(), HasSubstr(library));
        }
    }
}

}  // namespace
}  // namespace consumidor::platform::peripherals
