/*
 * Checks how a single typed character maps to a virtual key and shift state, and how UTF-8 text is
 * split into single code points before that. Characters with no key on the expected layout map to
 * key 0.
 */
#include <gtest/gtest.h>

#include "platform/scripted/Keystrokes.h"

namespace consumidor::platform::scripted {
namespace {

struct TypedKey {
    const char* character;
    int key;
    bool shift;
};

void PrintTo(const TypedKey& c, std::ostream* os) {
    *os << c.character;
}

class TypedKeys : public ::testing::TestWithParam<TypedKey> {};

TEST_P(TypedKeys, SendTheKeyOfAUsKeyboard) {
    const Keystroke stroke = keystrokeFor(GetParam().character);
    EXPECT_EQ(stroke.key, GetParam().key);
    EXPECT_EQ(stroke.shift.shift, GetParam().shift);
    EXPECT_FALSE(stroke.shift.ctrl || stroke.shift.alt);
}

// Letters map to the code of their capital, with shift only for the capital: "A" is 65 with shift
// and "z" is 90 without. The punctuation , - . / maps to 188 to 191, and backspace, return and
// escape keep their own codes.
INSTANTIATE_TEST_SUITE_P(Keystrokes, TypedKeys,
                         ::testing::Values(TypedKey{"0", 48, false}, TypedKey{"9", 57, false},
                                           TypedKey{"A", 65, true}, TypedKey{"z", 90, false},
                                           TypedKey{" ", 32, false}, TypedKey{",", 188, false},
                                           TypedKey{"-", 189, false}, TypedKey{".", 190, false},
                                           TypedKey{"/", 191, false}, TypedKey{"\b", 8, false},
                                           TypedKey{"\r", 13, false}, TypedKey{"\x1b", 27, false},
                                           TypedKey{"!", 0, false}, TypedKey{"é", 0, false}));

TEST(Keystrokes, SplitTextIntoCodePoints) {
    // Splits by code point, not by byte, whether a character takes one byte or four.
    EXPECT_EQ(splitCharacters("aé€😀"), (std::vector<std::string>{"a", "é", "€", "😀"}));
    EXPECT_TRUE(splitCharacters("").empty());
    // Malformed UTF-8 throws std::invalid_argument instead of returning pieces.
    for (const char* bad : {"\x80", "\xc3", "a\xe2\x82", "\xc3\x28", "\xf8\x88\x80\x80\x80"}) {
        EXPECT_THROW(splitCharacters(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace consumidor::platform::scripted
