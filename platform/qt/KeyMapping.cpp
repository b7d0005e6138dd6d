/*
 * Translates Qt key codes into Windows virtual-key codes by trying, in order: the numeric pad
 * codes (for keypad keys only), digits and letters as their own codes, the function-key range, and
 * then two tables of named keys and US-layout symbols. Modifiers become a ShiftState of shift,
 * ctrl and alt. An event's text passes on as its UTF-8 bytes.
 */
#include "platform/qt/KeyMapping.h"

#include <array>
#include <utility>

namespace consumidor::platform::qt {

namespace {

// Keys whose code is not their own character code.
constexpr std::array<std::pair<int, int>, 26> kNamedKeys = {{
    {Qt::Key_Backspace, vk::Backspace},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Return, vk::Enter},
    {Qt::Key_Enter, vk::Enter},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Menu, 93},
}};

// Punctuation of a US keyboard, with the shifted symbols on the same keys.
constexpr std::array<std::pair<int, int>, 32> kSymbolKeys = {{
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},     {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},   {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},  {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},    {Qt::Key_ParenRight, '0'},
}};

// The numeric pad's own codes: digits 96 to 105, '*' 106, '+' 107, '-' 109, '.' 110, '/' 111.
std::optional<int> numericPadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // For example, keypad 5 gives 96 + 5 = 101.
        return 96 + (qtKey - Qt::Key_0);
    }
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        // Comma and period share one code, so either key the pad reports as its decimal key gives
        // the same result.
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            // Keypad Enter reaches this default, so virtualKeyOf maps it through kNamedKeys like
            // the main Enter.
            return std::nullopt;
    }
}

template <std::size_t N>
std::optional<int> lookUp(const std::array<std::pair<int, int>, N>& table, int qtKey) {
    // Scans the table from the start; returns empty when qtKey is not in it.
    for (const auto& [key, code] : table) {
        if (key == qtKey) {
            return code;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> virtualKeyOf(int qtKey, bool keypad) {
    if (keypad) {
        // Only keypad keys try the pad codes. A main-row 5 therefore keeps the code of 5, and a
        // keypad '+' never reaches the symbol table's code.
        if (const auto code = numericPadKey(qtKey)) {
            return code;
        }
    }
    const bool digitOrLetter =
        (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z);
    if (digitOrLetter) {
        return qtKey;  // Qt's codes of these keys are their ASCII upper-case codes, as Windows'
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // For example, F3 is two past F1, so it gets vk::F1 + 2.
        return vk::F1 + (qtKey - Qt::Key_F1);
    }
    if (const auto code = lookUp(kNamedKeys, qtKey)) {
        return code;
    }
    // Symbols are tried last. A key still unmatched gives an empty result, and FormWindow then
    // delivers only its characters.
    return lookUp(kSymbolKeys, qtKey);
}

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers) {
    return {.shift = modifiers.testFlag(Qt::ShiftModifier),
            .ctrl = modifiers.testFlag(Qt::ControlModifier),
            .alt = modifiers.testFlag(Qt::AltModifier)};
}

std::string charactersOf(const QKeyEvent& event) {
    // A character outside ASCII becomes several bytes here; for example, an accented letter gives
    // two.
    return event.text().toStdString();
}

}  // namespace consumidor::platform::qt
