#pragma once
// How scripted keyboard input becomes the key-downs and characters a window delivers: the
// virtual-key code of a typed character, the names of the keys a script may press, and the
// split of typed text into characters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ui.h"

namespace consumidor::platform::scripted {

// One key-down: a virtual-key code and the modifiers held with it.
struct Keystroke {
    int key = 0;
    ShiftState shift;
};

// The key-down a US keyboard sends for one typed character (one UTF-8 code point): digits
// and capital letters their own code with Shift for capitals, small letters the capital's
// code, space 32, Backspace 8, Tab 9, Enter 13, Escape 27, ',' 188, '-' 189, '.' 190,
// '/' 191; any other character 0.
Keystroke keystrokeFor(std::string_view character);

// A key name with optional modifiers, as "Enter", "ctrl+enter", "Shift+F3" or "Alt+65";
// names and modifiers are case-blind, a number is a virtual-key code from 1 to 254. Empty
// when the text names no key.
std::optional<Keystroke> parseKeystroke(std::string_view text);

// The characters of UTF-8 text, each as the bytes of one code point. Throws
// std::invalid_argument on text that is not valid UTF-8.
std::vector<std::string> splitCharacters(std::string_view text);

}  // namespace consumidor::platform::scripted
