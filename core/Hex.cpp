/*
 * Converts between hexadecimal text and bytes. Hex2Bin walks the text and skips blanks, pairing
 * digit values high then low. Bin2HexExt writes two digits per byte, with optional blanks between
 * bytes.
 */
#include "core/Hex.h"

#include <stdexcept>

namespace consumidor::core {

namespace {

// Value of a hexadecimal digit, or -1.
int nibble(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::vector<std::uint8_t> Hex2Bin(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    // high holds a first digit waiting for its partner, or -1 when none is pending. A pair may
    // straddle blanks: "A B" gives 0xAB.
    int high = -1;
    for (std::size_t position = 0; position < hex.size(); ++position) {
        const char c = hex[position];
        if (isBlank(c)) {
            continue;
        }
        const int value = nibble(c);
        if (value < 0) {
            // position counts bytes of the whole text, blanks included.
            throw std::invalid_argument("invalid hexadecimal character at position " +
                                        std::to_string(position));
        }
        if (high < 0) {
            high = value;
        } else {
            // For example, 'a' then 'F' give 10 << 4 | 15 = 0xAF.
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    // A digit still waiting at the end means the count of digits was odd.
    if (high >= 0) {
        throw std::invalid_argument("odd number of hexadecimal digits");
    }
    return bytes;
}

std::string Bin2HexExt(const std::vector<std::uint8_t>& bytes, bool spaced, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // Three characters per byte covers the spaced form, which is two digits plus a blank.
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // A blank goes before every byte but the first, so none trails. For example, {0x0A, 0xFF}
        // spaced in lower case gives "0a ff".
        if (spaced && !text.empty()) {
            text.push_back(' ');
        }
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

}  // namespace consumidor::core
