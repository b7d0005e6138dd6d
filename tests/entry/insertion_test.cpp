// Registering a consumer the database does not know, from a typed code or from the badge
// service's answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Text.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {

using core::Ajusta;
namespace {

// The constructor loads the shared data, so every test starts from the same central rows.
class Insertion : public test::FormFixture {
protected:
    Insertion() { sql(test::testDataText("identification.sql")); }

    // The form, set up by one cancelled call, ready for direct calls.
    TfrmInfConsumidor& readyForm(const std::string& mode = "VENDA") {
        // The script cancels this one call. The form is left set up for that mode, and the test
        // then calls InsertConsumidor on it directly.
        start("click sbtcancelar");
        call(mode);
        return *form;
    }

    // Reads the row back by its 21-character CDCONSUMIDOR; a code is padded on the left with
    // zeros, for example 4242 becomes 000000000000000004242.
    core::DataSet row(const std::string& cdconsumidor) {
        return database->connection().query("SELECT * FROM CONSUMIDOR WHERE CDCONSUMIDOR = :C",
                                            {{"C", cdconsumidor}});
    }
};

TEST_F(Insertion, ATypedCodeIsRegisteredUnderTheBranchDefaults) {
    TfrmInfConsumidor& f = readyForm();
    ASSERT_TRUE(f.InsertConsumidor("4242"));
    const core::DataSet r = row("000000000000000004242");
    ASSERT_EQ(r.recordCount(), 1);
    // Empty strings stand for columns left without a value; the other values come from the branch
    // defaults and the typed code.
    const std::pair<const char*, const char*> expected[] = {
        {"CDCLIENTE", "000001"},
        {"CDIDCONSUMID", "4242"},
        {"CDEXCONSUMID", "4242"},
        {"NMCONSUMIDOR", "Novo Consumidor"},
        {"CDCCUSCLIE", "ADM"},
        {"CDTIPOCONS", "01"},
        {"IDSITCONSUMI", "1"},
        {"IDCONSUMIDOR", "C"},
        {"IDATUCONSUMI", "I"},
        {"IDVERSALDCON", "S"},
        {"IDTPVENDACONS", "3"},
        {"IDIMPCPFCUPOM", "S"},
        {"NMLOGINCONS", "4242"},
        {"VRLIMCREDCONS", "0"},
        {"VRMAXCREDCONS", ""},
        {"NRTELECONS", ""},
        {"DTCRIACONS", "01/01/2026 08:00:00"},
    };
    for (const auto& [column, value] : expected) {
        EXPECT_EQ(r.fieldByName(column).asString(), value) << column;
    }
    // The site password is stored scrambled; unscrambling it must give back the typed code.
    EXPECT_EQ(scrambler.unscramble(r.fieldByName("CDSENHASITE").asString()), "4242");
}

TEST_F(Insertion, TheSameCodeTwiceIsRefusedTheSecondTime) {
    TfrmInfConsumidor& f = readyForm();
    EXPECT_TRUE(f.InsertConsumidor("4242"));
    // The second call is refused with the notice, and the row count stays at one.
    EXPECT_FALSE(f.InsertConsumidor("4242"));
    EXPECT_THAT(dialogs(), ::testing::Contains(
                               ::testing::HasSubstr("Inclusão deste consumidor não permitida.")));
    EXPECT_EQ(row("000000000000000004242").recordCount(), 1);
}

TEST_F(Insertion, MissingBranchDefaultsWriteNothing) {
    const struct {
        const char* change;
        const char* notice;
    } cases[] = {
        {"DELETE FROM PARAVEND;", "não existe cliente padrão"},
        {"UPDATE PARAVEND SET CDCCUSCLIE = NULL;", "centro de custo padrão"},
        {"UPDATE PARAVEND SET CDTIPOCONS = '';", "tipo de consumidor padrão"},
    };
    // Each case takes away one PARAVEND default: the refusal must name it and leave no row behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        sql(c.change);
        TfrmInfConsumidor& f = readyForm();
        EXPECT_FALSE(f.InsertConsumidor("4243"));
        EXPECT_THAT(dialogs(), ::testing::Contains(::testing::HasSubstr(c.notice)));
        EXPECT_EQ(row("000000000000000004243").recordCount(), 0);
        // Puts the defaults back before the next case, which changes only its own default.
        sql("DELETE FROM PARAVEND; INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, CDCCUSCLIE, "
            "CDTIPOCONS, IDZEROESQPESQCONS) VALUES ('0001', '000001', 'ADM', '01', 'S');");
    }
}

TEST_F(Insertion, ATelephoneEnquiryStoresTheCodeAsThePhone) {
    start("answer no");
    call("CONSULTA_TEL", "1", "1155556666");
    // In the telephone enquiry the code is both the key, padded to 000000000001155556666, and the
    // phone number.
    ASSERT_TRUE(form->InsertConsumidor("1155556666"));
    EXPECT_EQ(row("000000000001155556666").fieldByName("NRTELECONS").asString(), "1155556666");
}

TEST_F(Insertion, TheBadgeServicesHolderIsRegisteredFromItsFields) {
    const struct {
        const char* company;
        const char* stored;
    } cases[] = {{"401", "4X0"}, {"402", "402"}};
    // Turns the badge service on, so registration uses the holder's fields recorded below.
    sql("UPDATE PARAVEND SET IDUTLAPICRACHA = 'S';");
    for (const auto& c : cases) {
        TfrmInfConsumidor& f = readyForm();
        f.badgeServices().recordConsumidorApi({.EmpresaApi = c.company,
                                               .MatriculaApi = "0012345",
                                               .NomeApi = "Rita Crachá",
                                               .CrachaApi = "FIS-77"});
        // The call returns false, yet a row is expected under company plus registration number:
        // 401 and 0012345 give 4010012345, padded to 21.
        EXPECT_FALSE(f.InsertConsumidor("77"));
        const core::DataSet r = row(Ajusta(std::string(c.company) + "0012345", 21));
        ASSERT_EQ(r.recordCount(), 1) << c.company;
        // Company 401 is expected to be stored as 4X0, while 402 is stored unchanged.
        EXPECT_EQ(r.fieldByName("CDEXCONSUMID").asString(), c.stored);
        EXPECT_EQ(r.fieldByName("CDIDCONSUMID").asString(), "FIS-77");
        EXPECT_EQ(r.fieldByName("NMCONSUMIDOR").asString(), "Rita Crachá");
        EXPECT_EQ(r.fieldByName("CDTIPOCONS").asString(), "01");
        EXPECT_EQ(r.fieldByName("IDVERSALDCON").asString(), "N");
    }
}

TEST_F(Insertion, AnUnknownCodeAtCardLoadIsRegisteredAndAccepted) {
    // In card load mode, an unknown code asks whether to register it; answer yes registers and
    // accepts the new consumer with the default name.
    start("type 4242\nkey Enter\nanswer yes");
    const test::CallResult r = call("Carga de cartão");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000004242");
    EXPECT_EQ(r.output(14), "4242");
    EXPECT_EQ(r.output(6), "Novo Consumidor");
    EXPECT_THAT(dialogs(), ::testing::ElementsAre(
                               "question: Código do consumidor inválido ou não cadastrado. "
                               "Deseja cadastrar? Será impresso um QR code no cupom para que o "
                               "consumidor complete o seu cadastro."));
}

TEST_F(Insertion, DecliningTheRegistrationCancelsTheForm) {
    start("type 4242\nkey Enter\nanswer no");
    EXPECT_FALSE(call("Carga de cartão").result);
    // Declining marks the call as cancelled and writes no row.
    EXPECT_TRUE(form->callState().CancelaSolicitado);
    EXPECT_EQ(row("000000000000000004242").recordCount(), 0);
}

}  // namespace
}  // namespace consumidor
