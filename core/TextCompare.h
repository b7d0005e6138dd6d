#pragma once
// Small text helpers of the data layer.

#include <string_view>

namespace consumidor::core {

// The text without surrounding blanks (spaces, tabs, line ends).
std::string_view trimmed(std::string_view text);

// Equality ignoring the case of ASCII letters, as field and parameter names compare.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace consumidor::core
