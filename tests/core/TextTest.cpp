/*
 * Checks the text helpers for cash-register data, which count UTF-8 characters rather than bytes.
 * Ajusta fits a text to a width, AllTrim and EmptyString handle outer blanks, and validUtf8 with
 * repairedUtf8 detect and replace ill-formed bytes. formatText fills "%s" placeholders. Every case
 * is a table row, so a new case only needs a new row.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace consumidor::core {
namespace {

// One Ajusta row: the input, the width, and the exact text expected back.
struct AjustaCase {
    std::string_view text;
    int width;
    std::string_view expected;
};

class AjustaTest : public ::testing::TestWithParam<AjustaCase> {};

TEST_P(AjustaTest, FitsTheTextToTheWidth) {
    EXPECT_EQ(Ajusta(GetParam().text, GetParam().width), GetParam().expected);
}

// Shorter texts are left-padded with '0'; longer ones keep their rightmost width characters, so
// "1234567" at 5 gives "34567". Widths count characters: "açúcar" has 6 characters, so at 5 only
// the leading 'a' goes, giving "çúcar". Width 0 gives "".
INSTANTIATE_TEST_SUITE_P(
    Widths, AjustaTest,
    ::testing::Values(AjustaCase{"123", 5, "00123"}, AjustaCase{"", 3, "000"},
                      AjustaCase{"12345", 5, "12345"}, AjustaCase{"1234567", 5, "34567"},
                      AjustaCase{"123456789012345678901234", 21, "456789012345678901234"},
                      AjustaCase{"ção", 5, "00ção"}, AjustaCase{"açúcar", 5, "çúcar"},
                      AjustaCase{"abc", 0, ""}));

TEST(CharacterCountTest, CountsCharactersNotBytes) {
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(characterCount("abc"), 3u);
    EXPECT_EQ(characterCount("ação"), 4u);
    // "€" is three bytes but one character.
    EXPECT_EQ(characterCount("€1"), 2u);
}

struct TrimCase {
    std::string_view text;
    std::string_view trimmed;
};

class AllTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(AllTrimTest, DropsOuterBlanksAndTellsBlankTexts) {
    EXPECT_EQ(AllTrim(GetParam().text), GetParam().trimmed);
    // EmptyString must be true exactly when trimming leaves nothing, so both functions share one
    // table.
    EXPECT_EQ(EmptyString(GetParam().text), GetParam().trimmed.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, AllTrimTest,
                         ::testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n ", ""},
                                           TrimCase{"  a b \t\r\n", "a b"}, TrimCase{"ção ", "ção"},
                                           TrimCase{"x", "x"}));

struct Utf8Case {
    std::string_view name;
    std::string_view text;
    std::string_view repaired;  // what repairedUtf8 makes of it; the text itself when valid
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Validity is not listed per row: a text is valid exactly when its repair changes nothing. Any
// repair result must itself be valid. The rows show that a well-started sequence cut short becomes
// one U+FFFD. Overlong, surrogate and out-of-range sequences get one U+FFFD per byte.
TEST_P(Utf8Test, TellsValidTextsAndReplacesEachIllFormedSequence) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(validUtf8(c.text), c.text == c.repaired) << c.name;
    const std::string repaired = repairedUtf8(c.text);
    EXPECT_EQ(repaired, c.repaired) << c.name;
    EXPECT_TRUE(validUtf8(repaired)) << c.name;
}

// "\xEF\xBF\xBD" is U+FFFD. Texts holding a zero byte are built with their length.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(
        Utf8Case{"empty", "", ""}, Utf8Case{"ascii", "ABC 123", "ABC 123"},
        Utf8Case{"zero byte", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        Utf8Case{"two bytes", "ação", "ação"}, Utf8Case{"three bytes", "€ 10", "€ 10"},
        Utf8Case{"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        Utf8Case{"last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        Utf8Case{"last before surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        Utf8Case{"latin-1 byte", "Jos\xE9", "Jos\xEF\xBF\xBD"},
        Utf8Case{"latin-1 inside", "C\xE7o1", "C\xEF\xBF\xBDo1"},
        Utf8Case{"stray continuation",
                 "a\x80"
                 "b",
                 "a\xEF\xBF\xBD"
                 "b"},
        Utf8Case{"two stray continuations", "\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"truncated at end", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
        Utf8Case{"truncated before ascii", "\xE2\x82x", "\xEF\xBF\xBDx"},
        Utf8Case{"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"overlong three bytes", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80",
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"never a lead",
                 "\xFF"
                 "A",
                 "\xEF\xBF\xBD"
                 "A"},
        Utf8Case{"four-byte start cut",
                 "\xF0\x9F\x98"
                 "A",
                 "\xEF\xBF\xBD"
                 "A"}),
    [](const ::testing::TestParamInfo<Utf8Case>& test) {
        // Parameterised test names may hold only letters, digits and '_', so "four-byte start cut"
        // becomes "four_byte_start_cut". The cast to unsigned char keeps std::isalnum defined for
        // bytes above 0x7F.
        std::string name;
        for (const char c : test.param.name) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Placeholders are filled left to right. A missing argument leaves "", an extra argument is
// dropped, and "%%" gives "%". Any other '%' stays as written. An argument is not scanned again,
// so the value "%s" stays literal.
TEST(FormatTextTest, FillsPlaceholdersInOrder) {
    EXPECT_EQ(formatText("Cartão bloqueado em %s às %s.", {"01/02/2024", "10:30"}),
              "Cartão bloqueado em 01/02/2024 às 10:30.");
    EXPECT_EQ(formatText("%s e %s", {"um"}), "um e ");
    EXPECT_EQ(formatText("%s", {"um", "dois"}), "um");
    EXPECT_EQ(formatText("100%% de %s", {"x"}), "100% de x");
    EXPECT_EQ(formatText("%d fica, % fica, fim %", {}), "%d fica, % fica, fim %");
    EXPECT_EQ(formatText("%s!", {"%s"}), "%s!");
}

}  // namespace
}  // namespace consumidor::core
