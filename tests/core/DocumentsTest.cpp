/*
 * Tests CPFOk on numbers with check digits, and PictPess's mask for each person type. It also
 * tests FormatMaskText placing a value into a mask, and Ajusta_InscricaoKVO, which rewrites a
 * typed number in place and returns its person type.
 */
#include "core/Documents.h"

#include <gtest/gtest.h>

namespace consumidor::core {
namespace {

TEST(CPFOkTest, JudgesLengthDigitsAndCheckDigits) {
    // Only exactly eleven digits with matching check digits pass. Punctuation, a letter, a space,
    // ten digits, twelve digits and empty text all fail, while runs of one repeated digit pass.
    const struct {
        std::string_view cpf;
        bool valid;
    } cases[] = {
        {"52998224725", true},
        {"12345678909", true},
        {"52998224724", false},  // second check digit wrong
        {"52998224715", false},  // first check digit wrong
        {"11111111111", true},   // repeated digits still have matching check digits
        {"00000000000", true},
        {"529.982.247-25", false},  // formatted
        {"5299822472a", false},
        {" 2998224725", false},
        {"5299822472", false},
        {"529982247250", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPFOk(c.cpf), c.valid) << c.cpf;
    }
}

TEST(PictPessTest, GivesTheMaskOfThePersonType) {
    // Only upper-case "F" and "J" have masks; any other text gives "".
    EXPECT_EQ(PictPess("F"), "999.999.999-99;0;_");
    EXPECT_EQ(PictPess("J"), "99.999.999/9999-99;0;_");
    EXPECT_EQ(PictPess(""), "");
    EXPECT_EQ(PictPess("f"), "");
    EXPECT_EQ(PictPess("X"), "");
}

struct MaskCase {
    std::string mask;
    std::string value;
    std::string expected;
};

class FormatMaskTextTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatMaskTextTest, PlacesTheValueInTheMask) {
    EXPECT_EQ(FormatMaskText(GetParam().mask, GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatMaskTextTest,
    ::testing::Values(MaskCase{PictPess("F"), "52998224725", "529.982.247-25"},
                      MaskCase{PictPess("J"), "11222333000181", "11.222.333/0001-81"},
                      MaskCase{PictPess("F"), "123", "123.___.___-__"},
                      MaskCase{PictPess("F"), "5299822472599", "529.982.247-25"},
                      MaskCase{PictPess("F"), "", "___.___.___-__"},
                      MaskCase{"999-99;0;*", "12", "12*-**"},
                      MaskCase{"999-99;1;_", "123-45", "123-45"},
                      MaskCase{"99/99", "12/34", "12/34"}, MaskCase{"(99) 9;0;_", "1ç3", "(1ç) 3"},
                      MaskCase{"", "qualquer coisa", "qualquer coisa"}));

struct InscricaoCase {
    std::string typed;
    std::string adjusted;
    std::string personType;
};

class AjustaInscricaoTest : public ::testing::TestWithParam<InscricaoCase> {};

TEST_P(AjustaInscricaoTest, AdjustsTheNumberAndTellsThePersonType) {
    // A copy, because Ajusta_InscricaoKVO rewrites its argument in place.
    std::string number = GetParam().typed;
    EXPECT_EQ(Ajusta_InscricaoKVO(number), GetParam().personType);
    EXPECT_EQ(number, GetParam().adjusted);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AjustaInscricaoTest,
    ::testing::Values(InscricaoCase{"529.982.247-25", "52998224725", "F"},
                      InscricaoCase{" 529 982 247 25 ", "52998224725", "F"},
                      InscricaoCase{"123", "00000000123", "F"},
                      InscricaoCase{"11.222.333/0001-81", "11222333000181", "J"},
                      InscricaoCase{"123456789012", "00123456789012", "J"},
                      InscricaoCase{"C123", "C123", ""}, InscricaoCase{"12a4", "12a4", ""},
                      InscricaoCase{"", "", ""}, InscricaoCase{"./-", "./-", ""},
                      InscricaoCase{"123456789012345", "123456789012345", ""}));

}  // namespace
}  // namespace consumidor::core
