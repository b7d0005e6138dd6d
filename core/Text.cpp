/*
 * Handles UTF-8 text. sequenceAt measures one encoded sequence at an offset and reports whether it
 * is well-formed; validUtf8 and repairedUtf8 both walk the text with it. characterCount,
 * offsetOfCharacter and Ajusta count every non-continuation byte as a character without
 * validating. Trimming and blank tests look at single bytes. formatText fills "%s" slots from an
 * argument list in order.
 */
#include "core/Text.h"

#include <algorithm>

namespace consumidor::core {

namespace {

// Spaces and control characters; bytes of multi-byte UTF-8 characters are never blanks.
bool isBlank(char c) {
    // Any byte up to 0x20 counts as blank: the C0 controls and the space. DEL (0x7F) does not.
    return static_cast<unsigned char>(c) <= ' ';
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset where the character of the given index starts (the text's size past the end).
std::size_t offsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        // seen advances only on lead bytes. In "aéb" (61 C3 A9 62), index 2 is found at offset 3.
        if (!isContinuationByte(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

// Length of the well-formed sequence at the text's offset, or of its maximal subpart (at
// least 1) when ill-formed; `complete` tells which. Ranges of the second byte follow the
// table of well-formed sequences: E0 A0..BF, ED 80..9F, F0 90..BF, F4 80..8F.
std::size_t sequenceAt(std::string_view text, std::size_t offset, bool& complete) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    complete = true;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        complete = false;  // a continuation byte, C0, C1 or F5..FF: never a lead
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // The size check stops the read at the end of the text, so a sequence cut short there is
        // reported as incomplete.
        const bool inRange = offset + i < text.size() && byte(i) >= (i == 1 ? low : 0x80) &&
                             byte(i) <= (i == 1 ? high : 0xBF);
        if (!inRange) {
            complete = false;
            // i is the count of bytes matched so far. For E0 80, the 80 is below A0 and 1 is
            // returned; the 80 is then read next as its own stray byte, so each becomes one
            // replacement.
            return i;
        }
    }
    return length;
}

}  // namespace

bool validUtf8(std::string_view text) {
    bool complete = true;
    for (std::size_t offset = 0; offset < text.size();) {
        offset += sequenceAt(text, offset, complete);
        if (!complete) {
            return false;
        }
    }
    return true;
}

std::string repairedUtf8(std::string_view text) {
    // A valid text is copied as it is, without a second walk.
    if (validUtf8(text)) {
        return std::string(text);
    }
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string result;
    // The slack is there because each replacement is three bytes, so a repaired text can be longer
    // than the input.
    result.reserve(text.size() + 8);
    bool complete = true;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = sequenceAt(text, offset, complete);
        if (complete) {
            result.append(text.substr(offset, length));
        } else {
            result.append(kReplacement);
        }
        offset += length;
    }
    return result;
}

std::string AllTrim(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    // base() of the reverse iterator points one past the last non-blank byte. For an all-blank
    // text, first is end and last is begin, so the result is empty.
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
    // A zero or negative width returns an empty text, because then count - wanted is count and its
    // offset is the end.
    const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t count = characterCount(text);
    if (count < wanted) {
        return std::string(wanted - count, '0').append(text);
    }
    // For example, Ajusta("12345", 3) starts at character 2 and gives "345", while Ajusta("7", 3)
    // pads to "007".
    return std::string(text.substr(offsetOfCharacter(text, count - wanted)));
}

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string result;
    result.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // '\0' stands for "no next character", so a lone '%' at the end is copied as it is.
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '%' && following == 's') {
            if (next != args.end()) {
                result.append(*next++);
            }
            // The 's' is skipped even when the arguments have run out, which leaves the slot
            // empty.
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
