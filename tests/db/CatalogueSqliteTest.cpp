// The catalogue's statements run against the central schema on the embedded database.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "db/SqliteDatabase.h"

namespace consumidor::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test gets a fresh central database and runs catalogue queries by name against rows it
// inserts itself.
class CatalogueSqliteTest : public ::testing::Test {
protected:
    // Walks q from first() to eof(), collecting field as text; q must already be open.
    std::vector<std::string> column(Query& q, const char* field) {
        std::vector<std::string> values;
        for (q.first(); !q.eof(); q.next()) {
            values.push_back(q.fieldByName(field).asString());
        }
        return values;
    }

    test::SqliteDatabase central;
};

// The screen is looked up by branch, register and store. Branch "0002" has register "001" but not
// "002", so that lookup finds no row.
TEST_F(CatalogueSqliteTest, VenBandeijaoReadsTheRegistersSaleScreen) {
    central.run(
        "INSERT INTO CAIXA (CDFILIAL, CDLOJA, CDCAIXA, IDTPTELAVE) VALUES "
        "('0001', '01', '001', '7'), ('0001', '01', '002', '1'), ('0002', '01', '001', '3')");
    Query q(central.db(), "adqVenBandeijao");
    // The query is closed before its parameters change and is reopened, so each call reads a fresh
    // result.
    auto screenOf = [&](const char* filial, const char* caixa) {
        q.close();
        q.setParam("P_FILIAL", std::string(filial));
        q.setParam("P_CAIXA", std::string(caixa));
        q.setParam("P_LOJA", std::string("01"));
        q.open();
        return column(q, "IDTPTELAVE");
    };
    EXPECT_THAT(screenOf("0001", "001"), ElementsAre("7"));
    EXPECT_THAT(screenOf("0001", "002"), ElementsAre("1"));
    EXPECT_THAT(screenOf("0002", "002"), ElementsAre());
}

// Of the campaigns, 11 is of kind 'X' and 12 belongs to branch "0002", so only 10 and 13 remain.
// They are sorted because the query fixes no order.
TEST_F(CatalogueSqliteTest, ValCampanhaListsTheBranchsCampaignsOfKindC) {
    central.run(
        "INSERT INTO CAMPANHA (CDCAMPANHA, IDCAMPANHA) VALUES ('10', 'C'), ('11', 'X'), "
        "('12', 'C'), ('13', 'C');"
        "INSERT INTO FILICAMPANHA (CDFILIAL, CDCAMPANHA) VALUES ('0001', '10'), "
        "('0001', '11'), ('0002', '12'), ('0001', '13')");
    Query q(central.db(), "adqValCampanha");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.open();
    auto codes = column(q, "CDCAMPANHA");
    std::sort(codes.begin(), codes.end());
    EXPECT_THAT(codes, ElementsAre("10", "13"));
}

// The SQL literal 'k''ey' stores one quote, read back as "k'ey", and a NULL column reports
// isNull(). The field definition reports size 250 for CDURLAPICRACHA.
TEST_F(CatalogueSqliteTest, ClientePrinReadsTheBranchsSalesParameters) {
    central.run(
        "INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, CDCCUSCLIE, CDTIPOCONS, IDUTLAPICRACHA, "
        "CDURLAPICRACHA, CDAPIKEYCRACHA, IDUTLAPISENIOR, CDURLAPISENIOR) VALUES "
        "('0001', '000123', 'CC01', '02', 'S', 'https://cracha.example/api', 'k''ey', 'N', NULL),"
        "('0002', '000999', NULL, NULL, 'N', NULL, NULL, 'N', NULL)");
    Query q(central.db(), "qryClientePrin");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("CDCLIENTE").asString(), "000123");
    EXPECT_EQ(q.fieldByName("CDCCUSCLIE").asString(), "CC01");
    EXPECT_EQ(q.fieldByName("CDTIPOCONS").asString(), "02");
    EXPECT_EQ(q.fieldByName("IDUTLAPICRACHA").asString(), "S");
    EXPECT_EQ(q.fieldByName("CDURLAPICRACHA").asString(), "https://cracha.example/api");
    EXPECT_EQ(q.fieldByName("CDAPIKEYCRACHA").asString(), "k'ey");
    EXPECT_EQ(q.fieldByName("IDUTLAPISENIOR").asString(), "N");
    EXPECT_TRUE(q.fieldByName("CDURLAPISENIOR").isNull());
    EXPECT_EQ(q.fieldByName("CDURLAPICRACHA").def().size, 250);
}

// The first open succeeds. After the table is dropped, reopening throws with SQLite's own message
// and leaves the query inactive, so even fieldByName throws.
TEST_F(CatalogueSqliteTest, FailedOpenLeavesTheQueryClosedWithTheDatabasesMessage) {
    Query q(central.db(), "qryClientePrin");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.open();
    EXPECT_TRUE(q.active());
    central.run("DROP TABLE PARAVEND");
    try {
        q.open();
        ADD_FAILURE() << "a dropped table was queried";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no such table: PARAVEND"));
    }
    EXPECT_FALSE(q.active());
    EXPECT_THROW(q.fieldByName("CDCLIENTE"), DataError);
}

// A name the statement lacks throws in setParam and leaves the parameter list empty.
TEST_F(CatalogueSqliteTest, UnknownParameterIsRefusedBeforeRunning) {
    Query q(central.db(), "qryClientePrin");
    EXPECT_THROW(q.setParam("P_FILIAL", std::string("0001")), DataError);
    EXPECT_TRUE(q.params().empty());
}

}  // namespace
}  // namespace consumidor::db
