// Choosing the client first and picking a consumer from the search list, through the form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "db/Query.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class Search : public test::FormFixture {
protected:
    Search() { sql(test::testDataText("identification.sql")); }

    // Turns the consumer table into a view over the real rows plus `extra` generated ones,
    // so the branch counts that many more consumers without inserting them.
    void addGeneratedConsumers(int extra) {
        sql("ALTER TABLE CONSUMIDOR RENAME TO CONSUMIDOR_REAL;"
            "CREATE VIEW CONSUMIDOR AS SELECT * FROM CONSUMIDOR_REAL UNION ALL "
            "SELECT * FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < " +
            std::to_string(extra) +
            ") SELECT c.* FROM n, (SELECT * FROM CONSUMIDOR_REAL WHERE CDIDCONSUMID = "
            "'0000005678') c);");
    }

    // How many consumers the branch's list would hold now.
    long long branchConsumers() {
        return db::SqliteConnection(databaseFile())
            .query(std::string(db::statement("adqQtdeCons").text(db::Dialect::SQLite)),
                   {{"P_CDFILIAL", std::string("0001")},
                    {"P_IDSITCONSUMI", std::string("T")},
                    {"P_CDCLIENTE", std::string()},
                    {"P_TCDCLIENTE", std::string("T")}})
            .fieldByName("QTCONS")
            .asInteger();
    }

    // Makes the branch count exactly `total` consumers.
    void growBranchTo(long long total) {
        addGeneratedConsumers(static_cast<int>(total - branchConsumers()));
    }

    std::vector<std::string> dialogKinds() const {
        std::vector<std::string> kinds;
        for (const auto& r : ui->records()) {
            if (r.kind != "note") {
                kinds.push_back(r.kind);
            }
        }
        return kinds;
    }
};

TEST_F(Search, ThreeHundredThousandConsumersAreNotALargeBaseOneMoreIs) {
    start("click sbtcancelar");
    call();
    for (const long long consumers : {300000LL, 300001LL}) {
        growBranchTo(consumers);
        ASSERT_EQ(branchConsumers(), consumers);
        EXPECT_EQ(form->Vd_GrandeQtdeCons(), consumers > 300000) << consumers;
        sql("DROP VIEW CONSUMIDOR; ALTER TABLE CONSUMIDOR_REAL RENAME TO CONSUMIDOR;");
    }
}

TEST_F(Search, InitialsFindNamesStartingAndCodesEndingInAnyCase) {
    growBranchTo(300001);
    // Trailing blanks are not part of the initials, whatever the server.
    for (const char* initials : {"an", "\"an  \""}) {
        start(std::string("click tcbPesquisa\nanswer info |||||||") + initials +
              "\nanswer pick \"NMCONSUMIDOR=Ana Souza\"");
        const test::CallResult r = call();
        EXPECT_TRUE(r.result) << initials;
        EXPECT_EQ(r.output(6), "Ana Souza") << initials;
        EXPECT_THAT(dialogKinds(), ElementsAre("additional_info", "search")) << initials;
    }
}

TEST_F(Search, EmptyInitialsAreRefused) {
    growBranchTo(300001);
    start("click tcbPesquisa\nanswer info \"\"\n+100 click sbtcancelar");
    call();
    EXPECT_THAT(dialogs(),
                ::testing::Contains("message: Iniciais do consumidor devem ser informadas."));
}

TEST_F(Search, APickedConsumerIsValidatedWithoutTheEditOffer) {
    params.IDPEREDTCONSFCXA = "S";
    start("click tcbPesquisa\nanswer pick CDIDCONSUMID=X55");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(26), "MAT55");
    EXPECT_THAT(dialogKinds(), ElementsAre("search"));
    EXPECT_TRUE(form->callState().PosPesquisa);
    EXPECT_EQ(form->callState().stCliPesqCons, "000001");
}

TEST_F(Search, HiddenTypesAreNotListed) {
    sql("UPDATE CONSUMIDOR SET CDTIPOCONS = '09' WHERE CDIDCONSUMID = '1234';");
    start("click tcbPesquisa\nanswer pick CDIDCONSUMID=1234\n+100 click sbtcancelar");
    EXPECT_FALSE(call().result);
    EXPECT_THAT(dialogs(), ::testing::Contains(HasSubstr("note:")));
}

TEST_F(Search, TheClientIsPickedFromTheHostsList) {
    start(
        "click tcbCorrigeConsumidor\nclick tcbPesquisa\n"
        "answer pick NRINSJURCLIE=11222333000181\n+100 type 1234\nkey Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(8), "000001");
    EXPECT_EQ(r.output(3), "11.222.333/0001-81");
    EXPECT_EQ(r.output(6), "Ana Souza");
}

TEST_F(Search, ClientValidation) {
    const struct {
        const char* name;
        int printer;
        std::string typed;
        std::string output8;  // the client outputs hold the list's current row
        bool consumerEntry;   // validation switched to consumer entry
        std::vector<std::string> dialogs;
    } cases[] = {
        {"legal entity number", 0, "11222333000181", "000001", true, {}},
        {"external code", 0, "HOSP", "C000002", true, {}},
        {"unknown", 0, "999", "000001", false, {"message: Cliente não cadastrado."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        params.IDTIPOIMPFIS = c.printer;
        start("click tcbCorrigeConsumidor\ntype " + c.typed +
              "\nkey Enter\n+100 click sbtcancelar");
        const test::CallResult r = call();
        EXPECT_EQ(r.output(8), c.output8);
        EXPECT_EQ(form->packageState().TipoPesquisa, 2) << "a cancel always leaves consumer entry";
        EXPECT_EQ(form->formControls().lblCodCliente.caption().empty(), !c.consumerEntry);
        std::vector<std::string> shown;
        for (const auto& d : dialogs()) {
            if (!d.starts_with("note:")) {
                shown.push_back(d);
            }
        }
        EXPECT_EQ(shown, c.dialogs);
    }
}

// Two clients each have a consumer with the same code: the consumer handed back is the one the
// operator picked, with its own client, whether picked from the search list or from the list
// of consumers an ambiguous code names.
TEST_F(Search, ThePickedClientsConsumerIsHandedBackWhenCodesRepeat) {
    sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, "
        "IDSITCONSUMI, CDTIPOCONS, CDCCUSCLIE) VALUES ('C000002', '000000000000000001234', "
        "'1234', 'Ana Hospital', '1', '01', 'UTI');");
    const struct {
        const char* path;
        const char* script;
    } cases[] = {
        {"search list", "click tcbPesquisa\nanswer pick \"NMCONSUMIDOR=Ana Hospital\""},
        {"ambiguous code", "type 1234\nkey Enter\nanswer pick \"NMCONSUMIDOR=Ana Hospital\""},
    };
    for (const auto& c : cases) {
        start(c.script);
        const test::CallResult r = call();
        EXPECT_TRUE(r.result) << c.path;
        EXPECT_EQ(r.output(6), "Ana Hospital") << c.path;
        EXPECT_EQ(r.output(7), "UTI") << c.path;
        EXPECT_EQ(r.output(8), "C000002") << c.path;
        EXPECT_EQ(r.output(9), "Hospital Modelo S.A.") << c.path;
    }
}

// A list of several pages: 1,200 more consumers of client 000001, badges G0001 to G1200. The
// list opens on its first page; a pick reaches the rows beyond it, and the picked consumer is
// accepted by the ordinary Enter like any other.
TEST_F(Search, APickBeyondTheFirstPageReachesTheRowsStillToCome) {
    sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, "
        "IDSITCONSUMI, CDTIPOCONS, CDCCUSCLIE) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
        "SELECT '000001', printf('G%020d', i), printf('G%04d', i), printf('Gerado %04d', i), "
        "'1', '01', 'GER' FROM n;");
    ASSERT_GT(1200u, platform::kSearchPageRows * 2);
    // The list's row 1100, in the list's own order.
    db::Database listed({std::make_shared<db::SqliteDriver>()},
                        [this] { return "sqlite:" + databaseFile(); });
    db::Query list(listed, "adqConsLista");
    list.setParam("P_CDFILIAL", std::string("0001"));
    list.setParam("P_TCDCONSUMIDOR", std::string("T"));
    list.setParam("P_TCDCLIENTE", std::string("T"));
    list.open();
    list.moveTo(1100);
    const std::string row1100 = list.fieldByName("CDCONSUMIDOR").asString();

    const struct {
        const char* name;
        std::string answer;
        bool accepted;
        std::string output5;
        std::string searchAnswer;  // as the transcript records it
    } cases[] = {
        {"row beyond the first page", "pick 1100", true, row1100, "row 1100"},
        {"value only a later page holds", "pick CDIDCONSUMID=G1200", true, "G00000000000000001200",
         ""},
        {"cancel", "cancel", false, "", "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("click tcbPesquisa\nanswer " + c.answer + "\n+100 click sbtcancelar");
        const test::CallResult r = call();
        EXPECT_EQ(r.result, c.accepted);
        EXPECT_EQ(r.output(5), c.output5);
        EXPECT_EQ(r.output(8), c.accepted ? "000001" : "");
        const auto search = std::find_if(ui->records().begin(), ui->records().end(),
                                         [](const auto& d) { return d.kind == "search"; });
        ASSERT_NE(search, ui->records().end());
        if (!c.searchAnswer.empty()) {
            EXPECT_EQ(search->answer, c.searchAnswer);
        }
        EXPECT_THAT(dialogs(), Not(Contains(HasSubstr("note:"))));
    }
}

// A branch whose list is empty: no row can be picked and nothing is typed.
TEST_F(Search, AnEmptyListTakesNoPick) {
    params.CDFILIAL = "0009";
    for (const char* answer : {"pick 0", "cancel"}) {
        start(std::string("click tcbPesquisa\nanswer ") + answer + "\n+100 click sbtcancelar");
        EXPECT_FALSE(call().result) << answer;
        EXPECT_THAT(dialogKinds(), Contains("search")) << answer;
        EXPECT_EQ(form->callState().PosPesquisa, false) << answer;
    }
}

}  // namespace
}  // namespace consumidor
