// The auxiliary actions through the whole form: the presence list and turnstile import
// screens with and without a customer display, and the consumer edit with its validation,
// registration screen, skipped password and loyalty check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class AuxiliaryActions : public test::FormFixture {
protected:
    AuxiliaryActions() {
        sql(test::testDataText("identification.sql"));
        sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, "
            "IDSITCONSUMI, IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE, CDSENHACONS) VALUES ('000001', "
            "'000000000000000000321', '321', 'Dora Senha', '1', 'C', '03', 'ADM', '" +
            scrambler.scramble("4321") + "')");
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> shown;
        for (const auto& r : ui->records()) {
            if (r.kind != "note") {
                shown.push_back(r.kind);
            }
        }
        return shown;
    }
};

TEST_F(AuxiliaryActions, ScreensOpenWithASixteenElementWorkArray) {
    params.IDEXIBTNLISPRFS = "S";
    params.IDEXIBTNIMPCTFS = "S";
    start("click blbListaPresenca\n+100 click blbImpCatraca");
    call("Passe o crachá");
    std::vector<std::string> opened;
    for (const auto& r : ui->records()) {
        if (r.kind == "presence_list" || r.kind == "turnstile_import") {
            opened.push_back(r.kind + " " + r.text);
        }
    }
    const std::string work(15, '|');
    EXPECT_THAT(opened, ElementsAre("presence_list " + work, "turnstile_import " + work));
}

// The display is cleared before each screen and shows the entry's greeting after it; a
// till without a display gets no display call at all.
TEST_F(AuxiliaryActions, TheCustomerDisplayIsUsedOnlyWhenTheTillHasOne) {
    params.IDEXIBTNLISPRFS = "S";
    for (const bool hasDisplay : {false, true}) {
        params.DISPLAYOK = hasDisplay;
        start("");
        call("Passe o crachá");
        const auto before = display.lines();
        start("click blbListaPresenca");
        call("Passe o crachá");
        const std::vector<std::string> after(
            display.lines().begin() + static_cast<long>(before.size()), display.lines().end());
        if (hasDisplay) {
            EXPECT_THAT(after, Contains(::testing::HasSubstr("Inf Consumidor:")));
            EXPECT_GT(after.size(), before.size());
        } else {
            EXPECT_EQ(after, before) << "no display call without a display";
        }
    }
}

TEST_F(AuxiliaryActions, ConsumerEditValidatesOpensTheScreenAndHandsTheConsumerBack) {
    params.IDPEREDTCONSFCXA = "S";
    start("type 1234\n+100 click spbCredPes\nanswer ok");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_THAT(kinds(), ElementsAre("consumer_edit"));
}

// The edit's validation asks no password even of a consumer whose type requires one; the
// next validation asks again.
TEST_F(AuxiliaryActions, ConsumerEditSkipsThePasswordOnce) {
    params.IDPEREDTCONSFCXA = "S";
    start("type 321\n+100 click spbCredPes\nanswer cancel");
    const test::CallResult edited = call();
    EXPECT_TRUE(edited.result);
    EXPECT_THAT(kinds(), ElementsAre("consumer_edit"));

    start("type 321\n+100 key Enter\nanswer text 4321\nanswer no");
    const test::CallResult next = call();
    EXPECT_TRUE(next.result);
    EXPECT_THAT(kinds(), Contains("keypad"));
}

TEST_F(AuxiliaryActions, ConsumerEditWithoutACodeWhereOneIsMandatory) {
    params.IDPEREDTCONSFCXA = "S";
    start("click spbCredPes");
    const test::CallResult r = call("VENDA", "1", {}, {}, "A");
    EXPECT_FALSE(r.result);
    ASSERT_FALSE(ui->records().empty());
    EXPECT_EQ(ui->records().front().text, "Consumidor deve ser informado.");
}

TEST_F(AuxiliaryActions, ConsumerEditOnAnUnknownCodeEndsInTheNotFoundNotice) {
    params.IDPEREDTCONSFCXA = "S";
    params.IDPERCADCONSFCXA = "N";
    start("type 4242\n+100 click spbCredPes\nanswer cancel");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(kinds(), Contains("message"));
}

}  // namespace
}  // namespace consumidor
