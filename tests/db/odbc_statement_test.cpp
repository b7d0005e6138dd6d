/*
 * Tests how named SQL is rewritten with no server, by turning :NAME markers into question marks
 * and splitting scripts at semicolons, and then, on PostgreSQL, that statements stay prepared on
 * the server. Preparation is checked through pg_prepared_statements, where a statement's generic
 * and custom plan counts add up to its runs. Each statement is found there by a piece of its own
 * text, such as a marker comment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "db/SqlScanner.h"
#include "db/odbc/PositionalSql.h"
#include "db/odbc_server.h"

namespace consumidor::db {
namespace {

using test::PostgresTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A name used twice appears twice in names, one per question mark; markers inside quotes, quoted
// identifiers and comments stay, and a :: cast is not a marker.
TEST(PositionalSql, MarkersBecomeQuestionMarksWithTheirNamesInOrder) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"WHERE (S = :P_S OR :P_S = 'T') AND C = :P_C",
         "WHERE (S = ? OR ? = 'T') AND C = ?",
         {"P_S", "P_S", "P_C"}},
        {"SELECT ':P_NO', \"a:P_NO\" -- :P_NO\n/* :P_NO */ FROM T WHERE A::text = :A",
         "SELECT ':P_NO', \"a:P_NO\" -- :P_NO\n/* :P_NO */ FROM T WHERE A::text = ?",
         {"A"}},
        {"SELECT 1", "SELECT 1", {}},
    };
    for (const auto& c : cases) {
        PositionalSql sql = toPositional(c.sql);
        EXPECT_EQ(sql.text, c.text);
        EXPECT_THAT(sql.names, ElementsAreArray(c.names)) << c.sql;
    }
}

TEST(SplitStatements, SplitsAtSemicolonsThatAreCode) {
    // Each statement loses its semicolon and the space around it but keeps a comment that comes
    // before it; pieces that are empty, or hold only a comment, are dropped.
    EXPECT_THAT(splitStatements("-- a schema\nCREATE TABLE A (X INT);\n\n"
                                "INSERT INTO A VALUES (';'); INSERT INTO \"B;\" VALUES (1) ;"
                                "/* ; */ SELECT 1 -- ;\n;  ; -- the end\n"),
                ElementsAre("-- a schema\nCREATE TABLE A (X INT)", "INSERT INTO A VALUES (';')",
                            "INSERT INTO \"B;\" VALUES (1)", "/* ; */ SELECT 1 -- ;"));
    EXPECT_THAT(splitStatements("SELECT 2"), ElementsAre("SELECT 2"));
    // A script of nothing but spaces, semicolons and comments gives no statements.
    EXPECT_THAT(splitStatements(" ;\n-- nothing\n"), ElementsAre());
}

class OdbcStatementTest : public PostgresTest {};

// The server keeps the statement prepared on the first run and executes it again for the
// others, instead of parsing and planning each time.
TEST_F(OdbcStatementTest, StatementIsPreparedOnceAndRunAgainWithNewValues) {
    central().run("INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES ('1', 'Um'), ('2', 'Dois')");
    const std::string lookup =
        "SELECT NMFANTCLIE FROM CLIENTE WHERE CDCLIENTE = :C /* prepared-once */";
    for (const char* code : {"1", "2", "1"}) {
        DataSet row = c().query(lookup, {{"C", std::string(code)}});
        EXPECT_EQ(row.fieldByName("NMFANTCLIE").asString(), code[0] == '1' ? "Um" : "Dois");
    }
    DataSet prepared = c().query(
        "SELECT generic_plans + custom_plans AS RUNS FROM pg_prepared_statements "
        "WHERE statement LIKE :TEXT",
        {{"TEXT", std::string("%prepared-once%")}});
    // One entry for three runs with two values shows the values were bound, not written into the
    // text.
    ASSERT_EQ(prepared.recordCount(), 1);
    EXPECT_EQ(prepared.fieldByName("RUNS").asInteger(), 3);
}

// A statement made ready with each session is prepared and planned on the server when the
// session opens; its first run then reuses that plan, and a new session makes it ready again.
TEST_F(OdbcStatementTest, StatementMadeReadyWithTheSessionIsPlannedBeforeItsFirstRun) {
    central().run(
        "INSERT INTO TIPOCONS (CDTIPOCONS, IDSOLSENHCONS) VALUES ('1', 'S');"
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDTIPOCONS, CDSENHACONS) "
        "VALUES ('1', 'A', '1', 'x')");
    db().prepareWithEachSession("adqTipoCons");
    // Gives -1 when the statement is not prepared on this session at all.
    auto plansMade = [this] {
        DataSet plans = c().query(
            "SELECT generic_plans + custom_plans AS RUNS FROM pg_prepared_statements "
            "WHERE statement LIKE '%TIPOCONS.IDSOLSENHCONS,%'",
            {});
        return plans.isEmpty() ? -1 : plans.fieldByName("RUNS").asInteger();
    };
    for (int session = 0; session < 2; ++session) {
        // Disconnecting makes the next query open a new session, so each pass checks the
        // preparation made with that session.
        db().disconnect();
        // One plan before the first run is the planning done as the session opened.
        EXPECT_EQ(plansMade(), 1) << "session " << session;
        Query lookup(db(), "adqTipoCons");
        lookup.setParam("P_CDCLIENTE", std::string("1"));
        lookup.setParam("P_CDCONSUMIDOR", std::string("A"));
        lookup.open();
        EXPECT_EQ(lookup.fieldByName("IDSOLSENHCONS").asString(), "S");
        // The run reuses the same entry, so its count goes from 1 to 2 instead of a second entry
        // appearing.
        EXPECT_EQ(plansMade(), 2) << "session " << session;
    }
}

}  // namespace
}  // namespace consumidor::db
