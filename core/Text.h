#pragma once
// Text helpers of the shared library. Texts are UTF-8; widths count characters.

#include <string>
#include <string_view>

namespace consumidor::core {

// The text without leading and trailing blanks (spaces and control characters).
std::string AllTrim(std::string_view text);

// True for an empty text or one of blanks only.
bool EmptyString(std::string_view text);

inline const std::string& iif(bool condition, const std::string& a, const std::string& b) {
    return condition ? a : b;
}

// Fits a text to a width: a shorter one is left-padded with "0", a longer one keeps its
// last characters.
std::string Ajusta(std::string_view text, int width);

// Number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view text);

// True when the text is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates (U+D800 to U+DFFF) and nothing above U+10FFFF.
bool validUtf8(std::string_view text);

// The text with each ill-formed sequence replaced by U+FFFD, one per maximal subpart (the
// longest start of a well-formed sequence, or a single byte), as decoders such as Qt's and
// the web's do. A valid text comes back unchanged.
std::string repairedUtf8(std::string_view text);

// printf-style "%s" filling, in order; a missing argument leaves "%s" empty, extra ones are
// ignored, "%%" is a percent sign. Only %s is used by the catalogue texts.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace consumidor::core
