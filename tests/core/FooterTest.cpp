/*
 * Checks the footer text MontaRodapeGeral builds: with flag "S" the screen code is followed by " -
 * versão " and a non-empty version, any other flag leaves the code bare, and true appends " -
 * ECF".
 */
#include "core/Footer.h"

#include <gtest/gtest.h>

namespace consumidor::core {
namespace {

TEST(FooterTest, CarriesScreenVersionAndFiscalPrinterMark) {
    const std::string plain = MontaRodapeGeral(false, "REV00400", "S");
    EXPECT_TRUE(plain.starts_with("REV00400 - versão ")) << plain;
    EXPECT_GT(plain.size(), std::string_view("REV00400 - versão ").size());
    EXPECT_EQ(MontaRodapeGeral(true, "REV00400", "S"), plain + " - ECF");
}

TEST(FooterTest, LeavesTheVersionOutUnlessAsked) {
    // An empty flag counts as "not asked" just as "N" does.
    EXPECT_EQ(MontaRodapeGeral(false, "REV00400", "N"), "REV00400");
    EXPECT_EQ(MontaRodapeGeral(true, "REV00400", ""), "REV00400 - ECF");
}

}  // namespace
}  // namespace consumidor::core
