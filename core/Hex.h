#pragma once
// Hexadecimal text and bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace consumidor::core {

// Bytes of a hexadecimal text (blanks ignored, either case); throws std::invalid_argument
// for an odd count or a non-hex character.
std::vector<std::uint8_t> Hex2Bin(std::string_view hex);

// Hexadecimal text of bytes, in upper or lower case; with spaced true a blank separates the
// bytes.
std::string Bin2HexExt(const std::vector<std::uint8_t>& bytes, bool spaced, bool upperCase);

}  // namespace consumidor::core
