/*
 * Converts UTF-8 text to a one-byte-per-character display code page: each character is decoded,
 * printable ASCII is copied, others are looked up by binary search in a table sorted by code
 * point, and anything unmapped or malformed becomes '?'.
 */
#include "platform/peripherals/DisplayCodePage.h"

#include <algorithm>
#include <array>
#include <optional>

namespace consumidor::platform::peripherals {

namespace {

constexpr char kUnknown = '?';

// A character and its byte in each code page; 0 where the code page lacks it.
struct Mapping {
    char32_t codePoint;
    std::uint8_t cp850;
    std::uint8_t cp860;
};

// Ordered by code point.
constexpr std::array<Mapping, 51> kMappings{{
    {U'ª', 0xA6, 0xA6}, {U'°', 0xF8, 0xF8}, {U'º', 0xA7, 0xA7}, {U'À', 0xB7, 0x91},
    {U'Á', 0xB5, 0x86}, {U'Â', 0xB6, 0x8F}, {U'Ã', 0xC7, 0x8E}, {U'Ä', 0x8E, 0},
    {U'Ç', 0x80, 0x80}, {U'È', 0xD4, 0x92}, {U'É', 0x90, 0x90}, {U'Ê', 0xD2, 0x89},
    {U'Ë', 0xD3, 0},    {U'Ì', 0xDE, 0x98}, {U'Í', 0xD6, 0x8B}, {U'Î', 0xD7, 0},
    {U'Ï', 0xD8, 0},    {U'Ñ', 0xA5, 0xA5}, {U'Ò', 0xE3, 0xA9}, {U'Ó', 0xE0, 0x9F},
    {U'Ô', 0xE2, 0x8C}, {U'Õ', 0xE5, 0x99}, {U'Ö', 0x99, 0},    {U'Ù', 0xEB, 0x9D},
    {U'Ú', 0xE9, 0x96}, {U'Û', 0xEA, 0},    {U'Ü', 0x9A, 0x9A}, {U'à', 0x85, 0x85},
    {U'á', 0xA0, 0xA0}, {U'â', 0x83, 0x83}, {U'ã', 0xC6, 0x84}, {U'ä', 0x84, 0},
    {U'ç', 0x87, 0x87}, {U'è', 0x8A, 0x8A}, {U'é', 0x82, 0x82}, {U'ê', 0x88, 0x88},
    {U'ë', 0x89, 0},    {U'ì', 0x8D, 0x8D}, {U'í', 0xA1, 0xA1}, {U'î', 0x8C, 0},
    {U'ï', 0x8B, 0},    {U'ñ', 0xA4, 0xA4}, {U'ò', 0x95, 0x95}, {U'ó', 0xA2, 0xA2},
    {U'ô', 0x93, 0x93}, {U'õ', 0xE4, 0x94}, {U'ö', 0x94, 0},    {U'ù', 0x97, 0x97},
    {U'ú', 0xA3, 0xA3}, {U'û', 0x96, 0},    {U'ü', 0x81, 0x81},
}};
// The lower_bound in toByte depends on this order; an entry added out of place fails compilation.
static_assert(std::is_sorted(kMappings.begin(), kMappings.end(),
                             [](const Mapping& a, const Mapping& b) {
                                 return a.codePoint < b.codePoint;
                             }));

// Decodes the UTF-8 character at the front of the text and removes it; empty for a
// malformed sequence, of which one byte is removed.
std::optional<char32_t> takeCodePoint(std::string_view& text) {
    // Precondition: text is not empty; the only caller loops while it is not.
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Bytes 0x80 to 0xC1 cannot start a sequence and leads above 0xF4 are rejected, as is a
    // sequence cut short by the end of the text.
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || text.size() < length) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    // Example: é is C3 A9; lead C3 gives length 2, the mask 0x7F>>2 = 0x1F leaves 0x03, then
    // 0x03<<6 | 0x29 = 0xE9.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is dropped, so the bad byte is examined again as the start of the next
            // character.
            text.remove_prefix(1);
            return std::nullopt;
        }
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    text.remove_prefix(length);
    return codePoint;
}

char toByte(char32_t codePoint, DisplayCodePage page) {
    // Control characters, DEL included, fall through to the lookup, find no entry and become '?'.
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<char>(codePoint);
    }
    const auto it =
        std::lower_bound(kMappings.begin(), kMappings.end(), codePoint,
                         [](const Mapping& m, char32_t wanted) { return m.codePoint < wanted; });
    if (it == kMappings.end() || it->codePoint != codePoint) {
        return kUnknown;
    }
    const std::uint8_t byte = page == DisplayCodePage::Cp850 ? it->cp850 : it->cp860;
    return byte == 0 ? kUnknown : static_cast<char>(byte);
}

}  // namespace

std::uint8_t characterTable(DisplayCodePage page) {
    return page == DisplayCodePage::Cp850 ? 2 : 3;
}

std::string toDisplayCodePage(std::string_view utf8, DisplayCodePage page) {
    std::string converted;
    // Each character consumes at least one input byte and adds exactly one output byte, so the
    // output never exceeds the input size.
    converted.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::optional<char32_t> codePoint = takeCodePoint(utf8);
        converted.push_back(codePoint ? toByte(*codePoint, page) : kUnknown);
    }
    return converted;
}

}  // namespace consumidor::platform::peripherals
