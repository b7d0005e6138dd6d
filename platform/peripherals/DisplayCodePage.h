#pragma once
// The single-byte code pages customer displays draw text in. The module's texts are UTF-8;
// a display shows Portuguese accents only once they are converted to its code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace consumidor::platform::peripherals {

enum class DisplayCodePage {
    Cp850,  // Multilingual Latin 1
    Cp860,  // Portuguese
};

// The code page's number in the display's "select character table" command.
std::uint8_t characterTable(DisplayCodePage page);

// The text in the code page, one byte per character. Printable ASCII passes unchanged;
// accented letters and the ordinal and degree signs are converted; characters the code page
// lacks, control characters and malformed UTF-8 become '?', so that no text can pass for a
// display command.
std::string toDisplayCodePage(std::string_view utf8, DisplayCodePage page);

}  // namespace consumidor::platform::peripherals
