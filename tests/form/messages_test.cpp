/*
 * Tests the TMessages catalogue: its size, key lookup that ignores case, conversion of line breaks
 * to newlines, a support address placed at the end of card texts, and an unknown key coming back
 * unchanged.
 */
#include "form/Messages.h"

#include <gtest/gtest.h>

#include "core/Text.h"

namespace consumidor::form {

using core::formatText;
namespace {

TEST(Messages, HoldsTheWholeCatalogue) {
    // The catalogue must hold exactly 90 entries.
    EXPECT_EQ(TMessages().size(), 90u);
}

TEST(Messages, KeysMatchWithoutRegardToCaseAndTheFirstLineWins) {
    const TMessages m;
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"ClieNcad", "Cliente não cadastrado."},
        {"clienCAD", "Cliente não cadastrado."},
        {"CLIENCAD", "Cliente não cadastrado."},
        {"ConsNCad1", "Código do consumidor inválido ou não cadastrado. Código %s"},
        {"Carga", "Carga de cartão"},
        {"PASSE_CRACHA", "Passe o crachá"},
        {"Consulta", "Consulta Saldo do Consumidor"},
        {"CONS", "Consumidor"},
    };
    // Three spellings of the same key must give the same text; ConsNCad1 and ConsNCad (next test)
    // are separate keys with different texts.
    for (const auto& c : cases) {
        EXPECT_EQ(m.Msg(c.key), c.text) << c.key;
    }
}

TEST(Messages, LineBreaksBecomeNewlines) {
    EXPECT_EQ(TMessages().Msg("ConsNCad"),
              "Código do consumidor inválido ou não cadastrado.\nCódigo %s.");
}

TEST(Messages, SupportAddressEndsTheCardTexts) {
    // The address passed to the constructor is what the card texts end with.
    const TMessages m("ajuda@cartao.example");
    EXPECT_TRUE(m.Msg("CART_N_BENE").ends_with("através do e-mail ajuda@cartao.example."));
    // The two values fill the blocked-card text's placeholders in order, date first and then time.
    const std::string blocked = formatText(m.Msg("CART_BLOQ"), {"07/12/2026", "10:30"});
    EXPECT_TRUE(
        blocked.starts_with("Cartão bloqueado: Cartão bloqueado em 07/12/2026 às 10:30 horas."));
    EXPECT_TRUE(blocked.ends_with("e-mail ajuda@cartao.example."));
}

TEST(Messages, UnknownKeyComesBackAsItself) {
    // A missing key returns the key itself, so a caller always gets some text back.
    EXPECT_EQ(TMessages().Msg("NAO_EXISTE"), "NAO_EXISTE");
}

}  // namespace
}  // namespace consumidor::form
