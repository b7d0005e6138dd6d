/*
 * Turns script text into keystrokes for the form. splitCharacters cuts UTF-8 text into characters,
 * and keystrokeFor maps each single-byte character to a key code and a Shift flag. parseKeystroke
 * reads a spec made of modifier names joined by '+' and ending in a key name or a numeric code.
 */
#include "platform/scripted/Keystrokes.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace consumidor::platform::scripted {

namespace {

struct NamedKey {
    std::string_view name;
    int key;
};

// Names are matched ASCII case-blind, so "enter" and "ENTER" both find Enter.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", vk::Enter},
    NamedKey{"Escape", vk::Escape},
    NamedKey{"Backspace", vk::Backspace},
    NamedKey{"Delete", vk::Delete},
    NamedKey{"Up", vk::Up},
    NamedKey{"F1", vk::F1},
    NamedKey{"F3", vk::F3},
    NamedKey{"F9", vk::F9},
};

// Punctuation keys of a US keyboard the form's entry accepts (VK_OEM_COMMA and friends).
constexpr int kOemComma = 188;
constexpr int kOemMinus = 189;
constexpr int kOemPeriod = 190;
constexpr int kOemSlash = 191;
constexpr int kTab = 9;
constexpr int kSpace = 32;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

int keyOfAsciiCharacter(char c) {
    // Digits and capitals are their own key codes; a lowercase letter takes its capital's code,
    // and keystrokeFor then leaves Shift off.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
        return c;
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    switch (c) {
        case ' ':
            return kSpace;
        case '\b':
            return vk::Backspace;
        case '\t':
            return kTab;
        case '\r':
            return vk::Enter;
        case '\x1b':
            return vk::Escape;
        case ',':
            return kOemComma;
        case '-':
            return kOemMinus;
        case '.':
            return kOemPeriod;
        case '/':
            return kOemSlash;
        default:
            // 0 means there is no key for this character.
            return 0;
    }
}

std::optional<int> keyCodeNamed(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (equalsCaseBlind(name, named.name)) {
            return named.key;
        }
    }
    int code = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), code);
    // A code must be a whole decimal from 1 to 254 with nothing after it. Example: "13" gives 13,
    // while "0", "255" and "13x" give nothing.
    if (error != std::errc{} || end != name.data() + name.size() || code < 1 || code > 254) {
        return std::nullopt;
    }
    return code;
}

// Sets the modifier a name stands for; false for an unknown name or one given twice.
bool addModifier(std::string_view name, ShiftState& shift) {
    bool* flag = nullptr;
    if (equalsCaseBlind(name, "Ctrl")) {
        flag = &shift.ctrl;
    } else if (equalsCaseBlind(name, "Shift")) {
        flag = &shift.shift;
    } else if (equalsCaseBlind(name, "Alt")) {
        flag = &shift.alt;
    }
    // A flag already set means the same modifier came twice, as in "Ctrl+Ctrl+13", which rejects
    // the spec.
    if (flag == nullptr || *flag) {
        return false;
    }
    *flag = true;
    return true;
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot lead one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form, and
    // leads above 0xF4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

Keystroke keystrokeFor(std::string_view character) {
    // A multi-byte UTF-8 character has no key, so the stroke is left default-built.
    if (character.size() != 1) {
        return {};
    }
    const char c = character.front();
    Keystroke stroke{keyOfAsciiCharacter(c), {}};
    stroke.shift.shift = c >= 'A' && c <= 'Z';
    return stroke;
}

std::optional<Keystroke> parseKeystroke(std::string_view text) {
    Keystroke stroke;
    // Each pass takes the text before the next '+' as a modifier, so "Shift+Alt+13" sets two flags
    // and leaves "13". An empty name, as in a leading '+', rejects the spec.
    for (std::size_t plus = text.find('+'); plus != std::string_view::npos; plus = text.find('+')) {
        if (!addModifier(text.substr(0, plus), stroke.shift)) {
            return std::nullopt;
        }
        text.remove_prefix(plus + 1);
    }
    const std::optional<int> key = keyCodeNamed(text);
    if (!key) {
        return std::nullopt;
    }
    stroke.key = *key;
    return stroke;
}

std::vector<std::string> splitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]));
        // A bad lead byte, or a sequence cut off by the end of the text, throws rather than
        // yielding a partial character.
        if (length == 0 || at + length > text.size()) {
            throw std::invalid_argument("text is not valid UTF-8");
        }
        for (std::size_t i = 1; i < length; ++i) {
            if (!isContinuation(text[at + i])) {
                throw std::invalid_argument("text is not valid UTF-8");
            }
        }
        // Each element holds one whole character's bytes, ready for keystrokeFor.
        characters.emplace_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

}  // namespace consumidor::platform::scripted
