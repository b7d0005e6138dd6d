/*
 * Converts texts and Values into integers, numbers, flags and date-times. The parse functions
 * return an empty optional when a text does not fit. The For functions choose by the Value's
 * alternative through std::visit. Text alternatives go through the FromText functions, which throw
 * a DataError that names the field and quotes the offending text. The lenient parsers trim blanks
 * and drop one leading '+', then call the strict from_chars parsers.
 */
#include "core/ValueConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/DateTimeText.h"
#include "core/TextCompare.h"

namespace consumidor::core {

namespace {

// to_chars/from_chars accept no leading '+'; a signed text is still a number.
std::string_view withoutPlus(std::string_view text) {
    // Drops only a '+' followed by something other than '-': "+5" becomes "5", while "+" alone and
    // "+-5" stay as they are and then fail to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

template <typename Number>
std::optional<Number> parseExact(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters, so "12abc" gives nullopt. An out-of-range text
    // sets ec and is rejected in the same way.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

[[noreturn]] void conversionError(const std::string& fieldName, const std::string& what) {
    throw DataError("Field '" + fieldName + "': " + what);
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

bool isIntegral(double d) {
    // NaN fails the trunc comparison because NaN never equals itself, and infinities fail the
    // range test. A value such as 1e19 is therefore refused before the cast to int64 could
    // overflow.
    constexpr double limit = 9.2e18;  // inside the 64-bit range with room for rounding
    return std::trunc(d) == d && d > -limit && d < limit;
}

// Merges lambdas into one visitor. For each alternative, an exact non-template lambda is chosen
// over the generic const auto& one, which catches only the alternatives left over.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

[[noreturn]] void notA(std::string_view kind, std::string_view text, const std::string& fieldName) {
    conversionError(fieldName, quoted(text) + " is not a valid " + std::string(kind));
}

// The message shows the value the way toText renders it, so a null reads as '' in "'' is not a
// valid integer".
[[noreturn]] void notA(std::string_view kind, const Value& v, const std::string& fieldName) {
    const std::string text = toText(v);
    notA(kind, std::string_view(text), fieldName);
}

}  // namespace

std::optional<std::int64_t> parseExactInteger(std::string_view text) {
    return parseExact<std::int64_t>(text);
}

std::optional<double> parseExactFloat(std::string_view text) {
    return parseExact<double>(text);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    return parseExactInteger(withoutPlus(trimmed(text)));
}

std::optional<double> parseFloat(std::string_view text) {
    // from_chars reads "inf" and "nan", but this lenient form refuses them; parseExactFloat still
    // accepts them.
    auto value = parseExactFloat(withoutPlus(trimmed(text)));
    if (value && !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseBoolean(std::string_view text) {
    // No word appears in both lists, so checking yes first decides nothing. " SIM " is trimmed and
    // compared case-blind, giving true.
    static constexpr std::array<std::string_view, 7> yes = {"true", "t",   "s", "sim",
                                                            "y",    "yes", "1"};
    static constexpr std::array<std::string_view, 6> no = {"false", "f", "n", "nao", "no", "0"};
    text = trimmed(text);
    auto among = [text](const auto& words) {
        return std::any_of(words.begin(), words.end(),
                           [text](std::string_view w) { return equalsIgnoringCase(text, w); });
    };
    if (among(yes)) {
        return true;
    }
    if (among(no)) {
        return false;
    }
    return std::nullopt;
}

std::int64_t integerFor(const Value& v, const std::string& fieldName) {
    // fail is typed to return int64 so that every visitor branch and the ternary share one return
    // type. notA throws, so fail never actually returns.
    auto fail = [&]() -> std::int64_t { notA("integer", v, fieldName); };
    return std::visit(
        Overloaded{
            [&](const std::string& s) { return integerFromText(s, fieldName); },
            [](std::int64_t i) { return i; },
            [&](double d) { return isIntegral(d) ? static_cast<std::int64_t>(d) : fail(); },
            [](bool b) { return std::int64_t{b ? 1 : 0}; },
            [&](const auto&) { return fail(); },
        },
        v);
}

double floatFor(const Value& v, const std::string& fieldName) {
    auto fail = [&]() -> double { notA("number", v, fieldName); };
    return std::visit(Overloaded{
                          [&](const std::string& s) { return floatFromText(s, fieldName); },
                          [](std::int64_t i) { return static_cast<double>(i); },
                          [](double d) { return d; },
                          [](bool b) { return b ? 1.0 : 0.0; },
                          [&](const auto&) { return fail(); },
                      },
                      v);
}

bool booleanFor(const Value& v, const std::string& fieldName) {
    auto fail = [&]() -> bool { notA("boolean", v, fieldName); };
    return std::visit(Overloaded{
                          [&](const std::string& s) { return booleanFromText(s, fieldName); },
                          [](std::int64_t i) { return i != 0; },
                          [](double d) { return d != 0; },
                          [](bool b) { return b; },
                          [&](const auto&) { return fail(); },
                      },
                      v);
}

DateTime dateTimeFor(const Value& v, const std::string& fieldName) {
    if (const auto* t = std::get_if<DateTime>(&v)) {
        return *t;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        return dateTimeFromText(*s, fieldName);
    }
    // notA is noreturn, so no return statement is needed after it.
    notA("date and time", v, fieldName);
}

std::int64_t integerFromText(std::string_view text, const std::string& fieldName) {
    if (auto parsed = parseInteger(text)) {
        return *parsed;
    }
    notA("integer", text, fieldName);
}

double floatFromText(std::string_view text, const std::string& fieldName) {
    if (auto parsed = parseFloat(text)) {
        return *parsed;
    }
    notA("number", text, fieldName);
}

bool booleanFromText(std::string_view text, const std::string& fieldName) {
    if (auto parsed = parseBoolean(text)) {
        return *parsed;
    }
    notA("boolean", text, fieldName);
}

DateTime dateTimeFromText(std::string_view text, const std::string& fieldName) {
    if (auto parsed = parseIsoDateTime(trimmed(text))) {
        return *parsed;
    }
    notA("date and time", text, fieldName);
}

}  // namespace consumidor::core
