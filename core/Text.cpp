#include "core/Text.h"

#include <algorithm>

namespace consumidor::core {

namespace {

// Spaces and control characters; bytes of multi-byte UTF-8 characters are never blanks.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset where the character of the given index starts (the text's size past the end).
std::size_t offsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        if (!isContinuationByte(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

}  // namespace

std::string AllTrim(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool EmptyString(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isBlank);
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::string Ajusta(std::string_view text, int width) {
    const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t count = characterCount(text);
    if (count < wanted) {
        return std::string(wanted - count, '0').append(text);
    }
    return std::string(text.substr(offsetOfCharacter(text, count - wanted)));
}

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string result;
    result.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '%' && following == 's') {
            if (next != args.end()) {
                result.append(*next++);
            }
            ++i;
        } else if (c == '%' && following == '%') {
            result.push_back('%');
            ++i;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

}  // namespace consumidor::core
