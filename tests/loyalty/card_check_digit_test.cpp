// The card number's check digit (Luhn over the first nine characters of ten).

#include <gtest/gtest.h>

#include "loyalty/Loyalty.h"

namespace consumidor::loyalty {
namespace {

TEST(CardCheckDigit, JudgesTenCharacterNumbers) {
    const struct {
        const char* card;
        bool ok;
    } cases[] = {
        {"1234567897", true},  {"1234567890", false}, {"0000000018", true},  {"12345678A7", false},
        {"0000000000", true},  {"0000000026", true},  {"0000000027", false}, {"7992739871", false},
        {"A000000018", false}, {"123456789", false},  {"", false},           {"00000000-8", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cardCheckDigitOk(c.card), c.ok) << c.card;
    }
}

}  // namespace
}  // namespace consumidor::loyalty
