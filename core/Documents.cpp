#include "core/Documents.h"

#include <algorithm>
#include <cstddef>

#include "core/Text.h"

namespace consumidor::core {

namespace {

constexpr std::size_t kCpfDigits = 11;
constexpr std::size_t kCnpjDigits = 14;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// Check digit of a CPF over its first `count` digits: weights count+1 down to 2, modulo 11,
// a remainder of 10 giving 0.
int cpfCheckDigit(std::string_view cpf, std::size_t count) {
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += (cpf[i] - '0') * static_cast<int>(count + 1 - i);
    }
    const int remainder = sum * 10 % 11;
    return remainder == 10 ? 0 : remainder;
}

// The parts of an edit mask "mask;save-literals;blank".
struct EditMask {
    std::string_view body;
    bool saveLiterals = true;
    std::string_view blank = "_";
};

EditMask parseMask(std::string_view mask) {
    EditMask parsed;
    const auto firstSeparator = mask.find(';');
    parsed.body = mask.substr(0, firstSeparator);
    if (firstSeparator == std::string_view::npos) {
        return parsed;
    }
    const std::string_view options = mask.substr(firstSeparator + 1);
    const auto secondSeparator = options.find(';');
    parsed.saveLiterals = options.substr(0, secondSeparator) != "0";
    if (secondSeparator != std::string_view::npos && secondSeparator + 1 < options.size()) {
        parsed.blank = options.substr(secondSeparator + 1, 1);
    }
    return parsed;
}

bool isPlaceholder(char c) {
    return c == '9' || c == '0';
}

// Length in bytes of the UTF-8 character that starts at the given byte.
std::size_t characterLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) {
        return 4;
    }
    if (byte >= 0xE0) {
        return 3;
    }
    return byte >= 0xC0 ? 2 : 1;
}

// Reads one character of the value; empty once the value is used up.
std::string_view takeCharacter(std::string_view& value) {
    if (value.empty()) {
        return {};
    }
    const std::string_view character = value.substr(0, characterLength(value.front()));
    value.remove_prefix(character.size());
    return character;
}

}  // namespace

bool CPFOk(std::string_view cpf) {
    if (cpf.size() != kCpfDigits || !allDigits(cpf)) {
        return false;
    }
    return cpfCheckDigit(cpf, 9) == cpf[9] - '0' && cpfCheckDigit(cpf, 10) == cpf[10] - '0';
}

std::string PictPess(std::string_view personType) {
    if (personType == "F") {
        return "999.999.999-99;0;_";
    }
    if (personType == "J") {
        return "99.999.999/9999-99;0;_";
    }
    return "";
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
    if (mask.empty()) {
        return std::string(value);
    }
    const EditMask parsed = parseMask(mask);
    std::string result;
    for (const char m : parsed.body) {
        if (isPlaceholder(m)) {
            const std::string_view character = takeCharacter(value);
            result.append(character.empty() ? parsed.blank : character);
            continue;
        }
        // With literals saved, the value holds them in their places too.
        if (parsed.saveLiterals) {
            takeCharacter(value);
        }
        result.push_back(m);
    }
    return result;
}

std::string Ajusta_InscricaoKVO(std::string& number) {
    constexpr std::string_view kSeparators = ".-/ ";
    std::string digits;
    for (const char c : number) {
        if (isDigit(c)) {
            digits.push_back(c);
        } else if (kSeparators.find(c) == std::string_view::npos) {
            return "";
        }
    }
    // Nothing to look up, or more digits than any taxpayer number has: left as typed.
    if (digits.empty() || digits.size() > kCnpjDigits) {
        return "";
    }
    const bool naturalPerson = digits.size() <= kCpfDigits;
    number = Ajusta(digits, static_cast<int>(naturalPerson ? kCpfDigits : kCnpjDigits));
    return naturalPerson ? "F" : "J";
}

}  // namespace consumidor::core
