#include "core/Text.h"

#include <gtest/gtest.h>

namespace consumidor::core {
namespace {

struct AjustaCase {
    std::string_view text;
    int width;
    std::string_view expected;
};

class AjustaTest : public ::testing::TestWithParam<AjustaCase> {};

TEST_P(AjustaTest, FitsTheTextToTheWidth) {
    EXPECT_EQ(Ajusta(GetParam().text, GetParam().width), GetParam().expected);
}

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
    EXPECT_EQ(characterCount("€1"), 2u);
}

struct TrimCase {
    std::string_view text;
    std::string_view trimmed;
};

class AllTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(AllTrimTest, DropsOuterBlanksAndTellsBlankTexts) {
    EXPECT_EQ(AllTrim(GetParam().text), GetParam().trimmed);
    EXPECT_EQ(EmptyString(GetParam().text), GetParam().trimmed.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, AllTrimTest,
                         ::testing::Values(TrimCase{"", ""}, TrimCase{" \t\r\n ", ""},
                                           TrimCase{"  a b \t\r\n", "a b"}, TrimCase{"ção ", "ção"},
                                           TrimCase{"x", "x"}));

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
