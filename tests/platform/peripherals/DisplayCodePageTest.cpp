/*
 * Checks toDisplayCodePage, which turns UTF-8 text into single-byte code page output for the
 * customer display. CP850 and CP860 agree on plain ASCII and É, but give different bytes for ã and
 * Õ. A character a page lacks, such as Ä in CP860, becomes '?'. Control bytes (ESC, newline, tab,
 * DEL) also become '?' so they cannot act as display commands. Each unmappable character gives one
 * '?', while each byte of a malformed or overlong sequence gives its own '?'.
 */
#include "platform/peripherals/DisplayCodePage.h"

#include <gtest/gtest.h>

namespace consumidor::platform::peripherals {
namespace {

TEST(DisplayCodePageTest, ConvertsPortugueseTextToEachCodePage) {
    const struct {
        std::string_view utf8;
        std::string_view cp850;
        std::string_view cp860;
    } cases[] = {
        {"Inf Consumidor:", "Inf Consumidor:", "Inf Consumidor:"},
        {"Ação", "A\x87\xC6o", "A\x87\x84o"},
        {"CAIXA FECHADO É", "CAIXA FECHADO \x90", "CAIXA FECHADO \x90"},
        {"Õ ô º", "\xE5 \x93 \xA7", "\x99 \x93 \xA7"},
        {"Ä", "\x8E", "?"},  // not in the Portuguese code page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDisplayCodePage(c.utf8, DisplayCodePage::Cp850), c.cp850) << c.utf8;
        EXPECT_EQ(toDisplayCodePage(c.utf8, DisplayCodePage::Cp860), c.cp860) << c.utf8;
    }
}

TEST(DisplayCodePageTest, ReplacesWhatCouldNotBeShownOrCouldPassForACommand) {
    const struct {
        std::string_view utf8;
        std::string_view shown;
    } cases[] = {
        {"R$ 5 €", "R$ 5 ?"},
        {"日本", "??"},
        {"a\x1B@b", "a?@b"},
        {"linha\nnova\t", "linha?nova?"},
        {"\x7F", "?"},
        {"x\xC3", "x?"},     // truncated sequence
        {"\xC3(", "?("},     // lead byte without its continuation
        {"\xC0\x9B", "??"},  // overlong form of ESC
        {"\xF8\x88\x80\x80", "????"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDisplayCodePage(c.utf8, DisplayCodePage::Cp850), c.shown) << c.utf8;
    }
}

}  // namespace
}  // namespace consumidor::platform::peripherals
