// Texts the host hands in that are not UTF-8: each ill-formed sequence becomes U+FFFD
// ("\xEF\xBF\xBD") where the text enters, so nothing invalid is looked up, written to the
// database or handed back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Text.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

// A phone number with a Latin-1 "é" in it, and the same number as the module keeps it.
const std::string kLatin1Phone = std::string("11\xE9") + "55556666";
const std::string kRepairedPhone = std::string("11\xEF\xBF\xBD") + "55556666";

class Utf8Input : public test::FormFixture {
protected:
    Utf8Input() { sql(test::testDataText("identification.sql")); }

    // Every text of every consumer row, as the database holds it (read through a connection
    // of its own, so before the till starts as well).
    std::vector<std::string> consumerTexts() {
        const core::DataSet rows =
            db::SqliteConnection(databaseFile()).query("SELECT * FROM CONSUMIDOR", {});
        std::vector<std::string> texts;
        for (int r = 0; r < rows.recordCount(); ++r) {
            for (int f = 0; f < static_cast<int>(rows.fields().size()); ++f) {
                texts.push_back(rows.cellText(r, f));
            }
        }
        return texts;
    }

    std::int64_t consumerCount() {
        return db::SqliteConnection(databaseFile())
            .query("SELECT COUNT(*) AS N FROM CONSUMIDOR", {})
            .fieldByName("N")
            .asInteger();
    }

    static void expectValidOutputs(const test::CallResult& r) {
        for (int n = 1; n <= kOutputCount; ++n) {
            EXPECT_TRUE(core::validUtf8(r.output(n))) << "output " << n;
        }
    }
};

TEST_F(Utf8Input, AClientListTextThatIsNotUtf8IsHandedBackRepaired) {
    clients.rows[0][3] = "Metal\xFArgica Exemplo Ltda.";  // NMRAZSOCCLIE with a Latin-1 "ú"
    clients.rows[0][4] = "Metal\xC3";                     // NMFANTCLIE cut inside a character
    start("type 1234\nkey Enter");
    const test::CallResult r = call();
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_EQ(r.output(9), "Metal\xEF\xBF\xBDrgica Exemplo Ltda.");
    EXPECT_EQ(r.output(10), "Metal\xEF\xBF\xBD");
    expectValidOutputs(r);
    const core::DataSet& list = form->packageState().cdsCliDeb;
    for (int row = 0; row < list.recordCount(); ++row) {
        for (int f = 0; f < static_cast<int>(list.fields().size()); ++f) {
            EXPECT_TRUE(core::validUtf8(list.cellText(row, f))) << row << ", " << f;
        }
    }
}

struct TelephoneCase {
    const char* name;
    std::string output5;  // the code the host hands in
    const char* answer;   // to the question whether to register the unknown code
    std::int64_t added;   // consumers registered by the call
};

void PrintTo(const TelephoneCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Telephone : public Utf8Input, public ::testing::WithParamInterface<TelephoneCase> {};

// The telephone enquiry looks output 5's code up at once and offers to register it when it is
// unknown: the code is looked up, logged and registered as valid UTF-8.
TEST_P(Utf8Telephone, ACodeThatIsNotUtf8ReachesNeitherTheDatabaseNorTheOutputs) {
    const TelephoneCase& c = GetParam();
    const std::int64_t before = consumerCount();
    start(std::string("answer ") + c.answer);
    const test::CallResult r = call("CONSULTA_TEL", "1", c.output5);
    EXPECT_EQ(r.result, c.added == 1) << "a registered consumer is accepted";
    expectValidOutputs(r);
    EXPECT_EQ(consumerCount(), before + c.added);
    for (const std::string& text : consumerTexts()) {
        EXPECT_TRUE(core::validUtf8(text)) << text;
    }
    EXPECT_TRUE(core::validUtf8(form->callState().stCodigo));
    for (const std::string& line : dialogs()) {
        EXPECT_TRUE(core::validUtf8(line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Utf8Telephone,
    ::testing::Values(TelephoneCase{"latin1_byte_refused", kLatin1Phone, "no", 0},
                      TelephoneCase{"latin1_byte_registered", kLatin1Phone, "yes", 1},
                      TelephoneCase{"stray_bytes_registered", std::string("\xFF\x80") + "1155",
                                    "yes", 1},
                      TelephoneCase{"truncated_sequence_registered", "1155\xE2\x82", "yes", 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Utf8Input, TheRegisteredCodeHoldsTheReplacementCharacter) {
    start("answer yes");
    const test::CallResult r = call("CONSULTA_TEL", "1", kLatin1Phone);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "0000000000" + kRepairedPhone) << "padded to 21 characters";
    const core::DataSet row = database->connection().query(
        "SELECT NRTELECONS FROM CONSUMIDOR WHERE CDCONSUMIDOR = :C", {{"C", r.output(5)}});
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.fieldByName("NRTELECONS").asString(), kRepairedPhone);
}

// The mode and the client handed in as output 8 are repaired too: a client code with a bad
// byte is looked up as its repaired text and is not found.
TEST_F(Utf8Input, AClientHandedInThatIsNotUtf8IsLookedUpRepaired) {
    start("click sbtcancelar");
    const test::CallResult r = call("VENDA\xFF", "2", "", "000001\xFF");
    EXPECT_FALSE(r.result);
    EXPECT_EQ(form->callState().stCliInformado, "000001\xEF\xBF\xBD");
    EXPECT_EQ(form->callState().stModo, "VENDA\xEF\xBF\xBD");
    EXPECT_THAT(dialogs(), ::testing::Contains("message: Cliente não cadastrado."));
    expectValidOutputs(r);
}

}  // namespace
}  // namespace consumidor
