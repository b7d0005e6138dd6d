#pragma once
// The words of one script line.

#include <string>
#include <string_view>
#include <vector>

namespace consumidor::platform::scripted {

// Splits a line into words separated by blanks. A double-quoted part of a word may hold
// blanks, '#' and the escapes \" \\ and \xHH (two hex digits); `F="A B"` is the one word
// `F=A B` and `""` an empty word. A '#' that starts a word outside quotes begins a comment
// running to the end of the line. Throws std::invalid_argument on an unterminated quote or
// an unknown escape.
std::vector<std::string> splitWords(std::string_view line);

}  // namespace consumidor::platform::scripted
