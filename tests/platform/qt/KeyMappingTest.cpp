/*
 * Checks how Qt keys are turned into Windows virtual-key codes, how modifier flags become a
 * ShiftState, and how a key event's text becomes UTF-8. Each KeyCase gives a Qt key, whether it
 * came from the keypad, and the expected code, where an empty optional means the key has no code.
 */
#include <gtest/gtest.h>

#include "platform/qt/KeyMapping.h"

namespace consumidor::platform::qt {
namespace {

struct KeyCase {
    int qtKey;
    bool keypad;
    std::optional<int> code;
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesTheWindowsVirtualKey) {
    EXPECT_EQ(virtualKeyOf(GetParam().qtKey, GetParam().keypad), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(KeyCase{Qt::Key_Backspace, false, 8}, KeyCase{Qt::Key_Return, false, 13},
                      KeyCase{Qt::Key_Enter, true, 13}, KeyCase{Qt::Key_Escape, false, 27},
                      KeyCase{Qt::Key_Up, false, 38}, KeyCase{Qt::Key_Delete, false, 46},
                      KeyCase{Qt::Key_F1, false, 112}, KeyCase{Qt::Key_F3, false, 114},
                      KeyCase{Qt::Key_F9, false, 120}, KeyCase{Qt::Key_0, false, '0'},
                      KeyCase{Qt::Key_7, false, '7'}, KeyCase{Qt::Key_A, false, 'A'},
                      KeyCase{Qt::Key_Z, false, 'Z'}, KeyCase{Qt::Key_7, true, 103},
                      KeyCase{Qt::Key_Space, false, 32}, KeyCase{Qt::Key_Comma, false, 188},
                      KeyCase{Qt::Key_Minus, false, 189}, KeyCase{Qt::Key_Period, false, 190},
                      KeyCase{Qt::Key_Slash, false, 191}, KeyCase{Qt::Key_Exclam, false, '1'},
                      KeyCase{Qt::Key_Shift, false, 16}, KeyCase{Qt::Key_Ccedilla, false, {}}));

TEST(ShiftStateOf, ReadsEachModifier) {
    const ShiftState s = shiftStateOf(Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(s.shift);
    EXPECT_TRUE(s.ctrl);
    EXPECT_FALSE(s.alt);
}

// Text passes through as UTF-8 bytes, so "é" becomes the two bytes C3 A9 and "\r" stays one byte.
TEST(CharactersOf, AreTheEventsTextInUtf8) {
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(charactersOf(enter), "\r");
    const QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    EXPECT_EQ(charactersOf(accented), "\xC3\xA9");
}

}  // namespace
}  // namespace consumidor::platform::qt
