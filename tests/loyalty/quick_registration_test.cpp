// The quick-registration panel through the whole form: a loyalty card and a CPF keyed on the
// panel, the checks in their order, the consumer row written on the real SQLite database and
// the new consumer identified at once; and the panel's password mode.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/crypto/Crypto.h"
#include "support/Doubles.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Twenty-one characters: the ten-digit card followed by the eleven-digit CPF.
const std::string kNewCode = "000000011739053344705";  // card 0000000117, CPF 390.533.447-05

// The PARAMGERAL row supplies the client, consumer type and cost centre given to new loyalty
// consumers; blanking its cost centre refuses registration. central points at fakeCentral, which
// records each call the form makes.
class LoyaltyPanelFixture : public test::FormFixture {
protected:
    LoyaltyPanelFixture() {
        sql(test::testDataText("identification.sql"));
        sql(test::testDataText("loyalty.sql"));
        sql("INSERT INTO PARAMGERAL (CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD) "
            "VALUES ('000001', '01', 'FIDELIDADE')");
        params.IDCONSCAMPFIDEL = "S";
        // Kept with a trailing slash: the expected SetCons text ends with it and the directory
        // check looks for cad/Dados/Cadastros below it.
        params.DSDIRCAD = (home.path() / "cad").string() + "/";
        central = &fakeCentral;
    }

    // The notices shown, as "information: text" or "error: text" (with the screen code
    // when it is not the terminal's).
    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        for (const auto& r : ui->records()) {
            if (r.kind == "message") {
                // The screen code is appended only when it differs from params.IDESQUEMA, which is
                // how kCpfBad ends in " [002]".
                lines.push_back(
                    (r.messageKind == 0 ? "information: " : "error: ") + r.text +
                    (r.screenCode == params.IDESQUEMA ? "" : " [" + r.screenCode + "]"));
            }
        }
        return lines;
    }

    // Opens its own connection on the database file, so it reads only what the form committed; no
    // rows gives "", otherwise the first field of the first row.
    std::string cell(const std::string& query) {
        db::SqliteConnection connection(databaseFile());
        const core::DataSet rows = connection.query(query, {});
        return rows.isEmpty() ? "" : rows.field(0).asString();
    }

    test::FakeCentralServices fakeCentral;
};

struct RegistrationScenario {
    std::string name;
    // An empty card means only Enter is pressed on the panel.
    std::string card;  // typed, then Enter
    std::string cpf;   // typed when not empty, then Enter
    std::vector<std::string> notices;
    bool registered = false;
    std::string rows;  // extra central data
};

// Lets googletest print a failing parameter by its scenario name.
void PrintTo(const RegistrationScenario& s, std::ostream* os) {
    *os << s.name;
}

// The first notice of every scenario that keys a card: Enter after the card meets an empty CPF.
const std::string kCpfMissing = "error: Cpf deve ser informado.";
const std::string kCpfBad = "error: Número de Cpf inválido. [002]";
const std::string kRegistered = "information: Cadastro realizado com sucesso.";

// Each refused scenario keeps the other input valid so only one check fails. Card 00117 registers
// the row counted under CDIDCONSUMID '0000000117' with code kNewCode, so the short card is padded
// with zeros to ten before its checks. Card 1234567897 passes the check digit yet is already used
// in the loaded data.
std::vector<RegistrationScenario> registrations() {
    return {
        {.name = "nothing_keyed", .notices = {"error: Código de cartão deve ser informado."}},
        {.name = "card_keyed_asks_for_the_cpf", .card = "0000000117", .notices = {kCpfMissing}},
        {.name = "cpf_of_one_repeated_digit",
         .card = "0000000117",
         .cpf = "11111111111",
         .notices = {kCpfMissing, kCpfBad}},
        {.name = "cpf_of_ten_digits",
         .card = "0000000117",
         .cpf = "3905334470",
         .notices = {kCpfMissing, kCpfBad}},
        {.name = "cpf_with_punctuation",
         .card = "0000000117",
         .cpf = "390.533.447-05",
         .notices = {kCpfMissing, kCpfBad}},
        {.name = "cpf_with_wrong_check_digits",
         .card = "0000000117",
         .cpf = "39053344706",
         .notices = {kCpfMissing, kCpfBad}},
        {.name = "card_already_used",
         .card = "1234567897",
         .cpf = "39053344705",
         .notices = {kCpfMissing, "error: Cartão já cadastrado na campanha de benefícios."}},
        {.name = "card_with_wrong_check_digit",
         .card = "1234567890",
         .cpf = "39053344705",
         .notices = {kCpfMissing,
                     "error: Número de cartão inválido. Favor inserir corretamente o número."}},
        {.name = "card_with_a_letter",
         .card = "12345678A7",
         .cpf = "39053344705",
         .notices = {kCpfMissing,
                     "error: Número de cartão inválido. Favor inserir corretamente o número."}},
        {.name = "no_loyalty_defaults",
         .card = "0000000117",
         .cpf = "39053344705",
         .notices = {kCpfMissing,
                     "error: Código de cliente, centro de custo ou tipo de consumidor inválido. "
                     "Favor verificar os cadastros."},
         .rows = "UPDATE PARAMGERAL SET CDCCUSCLIEFD = ' '"},
        {.name = "registered_and_identified",
         .card = "0000000117",
         .cpf = "39053344705",
         .notices = {kCpfMissing, kRegistered},
         .registered = true},
        {.name = "short_card_fitted_before_its_tests",
         .card = "00117",
         .cpf = "39053344705",
         .notices = {kCpfMissing, kRegistered},
         .registered = true},
    };
}

class QuickRegistration : public LoyaltyPanelFixture,
                          public ::testing::WithParamInterface<RegistrationScenario> {};

TEST_P(QuickRegistration, EndsAsExpected) {
    const RegistrationScenario& s = GetParam();
    if (!s.rows.empty()) {
        sql(s.rows);
    }
    // The panel opens with tcbCadCons, and the Enter after the card is sent even with no card,
    // which yields the missing-card notice.
    std::string script = "click tcbCadCons\n";
    if (!s.card.empty()) {
        script += "+50 type " + s.card + "\n";
    }
    script += "+50 key Enter\n";
    if (!s.cpf.empty()) {
        script += "+50 type " + s.cpf + "\n+50 key Enter\n";
    }
    start(script);
    const test::CallResult r = call();
    EXPECT_THAT(notices(), ElementsAreArray(s.notices));
    EXPECT_EQ(r.result, s.registered);
    // Counted by card rather than by code, so the short-card scenario is checked against the
    // padded card.
    const std::string rowsOfTheNewCard =
        "SELECT COUNT(*) FROM CONSUMIDOR WHERE CDIDCONSUMID = '0000000117'";
    EXPECT_EQ(cell(rowsOfTheNewCard), s.registered ? "1" : "0");
    if (s.registered) {
        EXPECT_EQ(r.output(5), kNewCode);
        // Output 8 is the client code from the fixture's PARAMGERAL row, '000001'.
        EXPECT_EQ(r.output(8), "000001");
        // Joining the columns with '|' checks every written value in one cell; COALESCE turns the
        // null debit limit into the text "null".
        EXPECT_EQ(cell("SELECT NMCONSUMIDOR || '|' || CDCCUSCLIE || '|' || CDTIPOCONS || '|' || "
                       "NRCPFRESPCON || '|' || IDATUCONSUMI || '|' || IDIMPCPFCUPOM || '|' || "
                       "IDVERSALDCON || '|' || VRLIMCREDCONS || '|' || "
                       "COALESCE(VRLIMDEBCONS, 'null') || '|' || IDSITCONSUMI FROM CONSUMIDOR "
                       "WHERE CDCONSUMIDOR = '" +
                       kNewCode + "'"),
                  "Novo Consumidor|FIDELIDADE|01|39053344705|I|N|S|0.0|null|1");
        // The data directory tree is made under DSDIRCAD on success.
        EXPECT_TRUE(std::filesystem::is_directory(home.path() / "cad" / "Dados" / "Cadastros"));
        // Exactly one central call follows a registration.
        EXPECT_THAT(fakeCentral.methods,
                    ElementsAreArray({"SetCons Cli_Rev04000 0001 " + params.DSDIRCAD}));
    } else {
        // A refused registration makes no central call.
        EXPECT_THAT(fakeCentral.methods, IsEmpty());
    }
}

// Test names are the scenario names.
INSTANTIATE_TEST_SUITE_P(Panel, QuickRegistration, ::testing::ValuesIn(registrations()),
                         [](const auto& scenario) { return scenario.param.name; });

// A data directory that cannot be made is reported; the row is written all the same and the
// new consumer identified.
TEST_F(LoyaltyPanelFixture, UnwritableDataDirectoryIsReportedAndTheConsumerStillRegistered) {
    // A plain file used as the data directory makes creating Dados under it fail.
    std::ofstream(home.path() / "plain-file") << "x";
    params.DSDIRCAD = (home.path() / "plain-file").string() + "/";
    start(
        "click tcbCadCons\n+50 type 0000000117\n+50 key Enter\n+50 type 39053344705\n"
        "+50 key Enter");
    const test::CallResult r = call();
    // Three notices: CPF missing, registered, then the directory error, so the row is written
    // before the directory failure is told.
    ASSERT_EQ(notices().size(), 3u);
    EXPECT_EQ(notices()[1], kRegistered);
    EXPECT_THAT(notices()[2], HasSubstr("Cannot create " + params.DSDIRCAD + "Dados"));
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kNewCode);
}

// The password mode -------------------------------------------------------------------------

class PasswordRegistration : public LoyaltyPanelFixture {
protected:
    // Campaign parameter "N" sends card 303 straight to identification with no benefit panel, so
    // the password panel is the first to come up.
    PasswordRegistration() {
        sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, "
            "IDSITCONSUMI, IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE) VALUES ('000001', "
            "'000000000000000000303', '303', 'Davi Senha', '1', 'C', '03', 'ADM')");
        params.IDCONSCAMPFIDEL = "N";
    }

    // Davi is keyed, has no password, and keys one on the panel.
    void keyPassword(const std::string& steps) { start("type 303\n+50 key Enter\n" + steps); }

    // COALESCE makes a null column read "" just like a missing row.
    std::string stored(const std::string& column) {
        return cell("SELECT COALESCE(" + column +
                    ", '') FROM CONSUMIDOR WHERE CDCONSUMIDOR = '000000000000000000303'");
    }

    // The first notice of every password case.
    const std::string kAsk = "information: Atenção! Uma senha deve ser cadastrada para continuar.";
};

TEST_F(PasswordRegistration, StoresTheUntrimmedEntryScrambledAndItsDigest) {
    // The first entry has a leading space and the confirmation does not, yet they match: the
    // comparison trims while the stored value keeps " ab12".
    keyPassword("+50 chars \" ab12\"\n+50 key Enter\n+50 chars ab12\n+50 key Enter");
    call();
    EXPECT_THAT(notices(), ElementsAreArray(
                               {kAsk, std::string("information: Senha cadastrada com sucesso.")}));
    EXPECT_EQ(scrambler.unscramble(stored("CDSENHACONS")), " ab12");
    // The digest input holds the untrimmed entry, leading space included, between fixed text.
    EXPECT_EQ(stored("CDSENHAPOSMD5"), platform::crypto::MD5("zover ab125287"));
    // A password change marks the row "A", where a new registration writes "I".
    EXPECT_EQ(stored("IDATUCONSUMI"), "A");
    // With IDSENCONSCENTRAL unset no central password update is sent; only the method call is
    // made.
    EXPECT_TRUE(fakeCentral.passwordUpdates.empty());
    ASSERT_EQ(fakeCentral.methods.size(), 1u);
    EXPECT_THAT(fakeCentral.methods[0],
                HasSubstr("setAlteraSenhaConsumidor Cli_Rev00400 000001-000000000000000000303-"));
    // No record of any kind shows the keyed password.
    for (const auto& r : ui->records()) {
        EXPECT_THAT(r.text, ::testing::Not(HasSubstr("ab12")));
    }
}

TEST_F(PasswordRegistration, RefusesEmptyAndMismatchedEntriesWithoutWriting) {
    // Two spaces count as no password; the last case confirms with a different value.
    const struct {
        const char* steps;
        std::vector<std::string> notices;
    } cases[] = {
        {"+50 key Enter", {kAsk, "error: Senha não informada."}},
        {"+50 chars \"  \"\n+50 key Enter", {kAsk, "error: Senha não informada."}},
        {"+50 chars 12\n+50 key Enter\n+50 chars 13\n+50 key Enter",
         {kAsk,
          "error: A senha não foi confirmada corretamente.\nDigite a nova senha, depois "
          "confirme digitando o mesmo valor."}},
    };
    for (const auto& c : cases) {
        keyPassword(c.steps);
        call();
        EXPECT_THAT(notices(), ElementsAreArray(c.notices)) << c.steps;
        EXPECT_EQ(stored("CDSENHACONS"), "") << c.steps;
    }
}

// The operator leaves with the panel open: its fields show what was keyed, as asterisks.
TEST_F(PasswordRegistration, ShowsOneAsteriskPerKeyedCharacter) {
    // "ab1" fills the first field; Backspace removes one of "xyz", leaving two characters and two
    // asterisks.
    keyPassword("+50 chars ab1\n+50 key Enter\n+50 chars xyz\n+50 key Backspace");
    call();
    EXPECT_EQ(form->formControls().lblCodCons.caption(), "***");
    EXPECT_EQ(form->formControls().lblCpf.caption(), "**");
    EXPECT_EQ(stored("CDSENHACONS"), "");
}

// The mended fault: a write that failed is never reported as a password registered.
TEST_F(PasswordRegistration, SaysWhatFailedInsteadOfSuccess) {
    // With IDSENCONSCENTRAL "S" the password also goes to the central server; its refusal is told
    // in the notice, while the local column still holds the scrambled "77".
    params.IDSENCONSCENTRAL = "S";
    fakeCentral.password = "";  // the central copy holds no password either
    fakeCentral.acceptsPasswordUpdates = false;
    keyPassword("+50 chars 77\n+50 key Enter\n+50 chars 77\n+50 key Enter");
    call();
    ASSERT_EQ(notices().size(), 2u);
    EXPECT_THAT(notices()[1], HasSubstr("mas o servidor central não atualizou"));
    EXPECT_EQ(scrambler.unscramble(stored("CDSENHACONS")), "77");
    ASSERT_EQ(fakeCentral.passwordUpdates.size(), 1u);
    EXPECT_EQ(fakeCentral.passwordUpdates[0].first.branch, "0001");

    // Clearing both password columns puts the consumer back to having no password, and the trigger
    // aborts every update of CDSENHACONS with its message, so the local write fails.
    sql("UPDATE CONSUMIDOR SET CDSENHACONS = NULL, CDSENHAPOSMD5 = NULL;"
        "CREATE TRIGGER refuse_passwords BEFORE UPDATE OF CDSENHACONS ON CONSUMIDOR "
        "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END;");
    // Central updates off, so only the failing local write decides the notice.
    params.IDSENCONSCENTRAL = "N";
    keyPassword("+50 chars 77\n+50 key Enter\n+50 chars 77\n+50 key Enter");
    call();
    ASSERT_EQ(notices().size(), 2u);
    // The notice says nothing changed and carries the database's own error text; the column stays
    // empty.
    EXPECT_THAT(notices()[1], HasSubstr("A senha não foi cadastrada: nada foi alterado."));
    EXPECT_THAT(notices()[1], HasSubstr("disco cheio"));
    EXPECT_EQ(stored("CDSENHACONS"), "");
}

}  // namespace
}  // namespace consumidor
