/*
 * Checks the text-to-value parsers used for host-supplied settings: parseInteger into 64-bit
 * integers, parseFloat into finite doubles, and parseBoolean from several yes/no spellings. Each
 * returns std::optional and gives nullopt rather than throwing on refused text. Outer blanks are
 * allowed, but anything left over after the value is not. Every test walks a table of text and
 * expected result.
 */
#include "core/ValueConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace consumidor::core {
namespace {

// One table row: the text fed to the parser and what it must return.
template <typename T>
struct ParseCase {
    const char* text;
    std::optional<T> expected;  // nullopt: refused
};

TEST(ValueConversion, IntegersMayBePaddedAndSigned) {
    using I = std::int64_t;
    // The whole int64 range is accepted and one past the maximum is refused. Only one sign is
    // allowed and digits must be decimal, so "0x10" is refused. Blanks only around the number are
    // skipped, so "1 2" is refused.
    const ParseCase<I> cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t7\r\n", 7},
        {"+5", 5},
        {"-5", -5},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<I>::max()},
        {"-9223372036854775808", std::numeric_limits<I>::min()},
        {"9223372036854775808", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"4.2", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInteger(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(ValueConversion, NumbersMayBePaddedAndSignedButMustBeFinite) {
    // Only finite results pass: "1e400" overflows and is refused, as are "inf" and "nan". The
    // decimal separator must be '.', and hexadecimal floats such as "0x1p3" are refused even
    // though std::strtod would read them.
    const ParseCase<double> cases[] = {
        {"2.5", 2.5},
        {" 2.50 ", 2.5},
        {"+2.5", 2.5},
        {"-1e-300", -1e-300},
        {"1E3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"+-2", std::nullopt},
        {"0x1p3", std::nullopt},
        {"2.5x", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseFloat(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(ValueConversion, FlagsInEveryAcceptedSpellingCaseBlind) {
    // Spellings compare case-blind after trimming. "NAO" is accepted, but "não" with its accented
    // letter is not, and numbers other than "0" and "1" are refused.
    const ParseCase<bool> cases[] = {
        {"True", true},
        {"TRUE", true},
        {"t", true},
        {"S", true},
        {"sim", true},
        {"Y", true},
        {"yes", true},
        {"1", true},
        {" S ", true},
        {"False", false},
        {"f", false},
        {"N", false},
        {"NAO", false},
        {"no", false},
        {"0", false},
        {"\tn\n", false},
        {"talvez", std::nullopt},
        {"não", std::nullopt},
        {"2", std::nullopt},
        {"yes!", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseBoolean(c.text), c.expected) << "'" << c.text << "'";
    }
}

}  // namespace
}  // namespace consumidor::core
