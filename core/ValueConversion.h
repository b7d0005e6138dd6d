#pragma once
// Converting values between kinds, shared by the dataset's column store and its field
// accessors. Surrounding blanks of a text are ignored (fixed-width columns arrive padded);
// anything else that is not exactly a number, flag or date-time is an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace consumidor::core {

// A decimal integer, optionally signed, within 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A finite decimal number with '.' as separator, optionally in exponent form.
std::optional<double> parseFloat(std::string_view text);

// The same numbers spelt exactly as std::from_chars reads them, for formats that write them
// that way: the whole text, no surrounding blanks, no '+' sign. The number may be infinite or
// not a number ("inf", "nan") but must not lie beyond a double's range.
std::optional<std::int64_t> parseExactInteger(std::string_view text);
std::optional<double> parseExactFloat(std::string_view text);

// "True"/"False", "T"/"F", "S"/"N", "Sim"/"Nao", "Y"/"N", "Yes"/"No", "1"/"0", case-blind.
std::optional<bool> parseBoolean(std::string_view text);

// A value as an integer, number, flag or date-time; throws DataError naming the field when it
// is not one (a fractional number is not an integer). Null is not expected here.
std::int64_t integerFor(const Value& v, const std::string& fieldName);
double floatFor(const Value& v, const std::string& fieldName);
bool booleanFor(const Value& v, const std::string& fieldName);
DateTime dateTimeFor(const Value& v, const std::string& fieldName);

// The same conversions of a text as a driver hands it over, without building a Value.
std::int64_t integerFromText(std::string_view text, const std::string& fieldName);
double floatFromText(std::string_view text, const std::string& fieldName);
bool booleanFromText(std::string_view text, const std::string& fieldName);
DateTime dateTimeFromText(std::string_view text, const std::string& fieldName);

}  // namespace consumidor::core
