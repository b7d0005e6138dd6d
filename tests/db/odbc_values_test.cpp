/*
 * Round-trips values through PostgreSQL: each is written through a bound parameter into a column
 * of its kind, read back and compared with Value equality. It also checks how booleans read, that
 * a name used twice carries one value, the type, size and name each result field gets, and the row
 * counts execute returns. Each test works on a VALORES table created in the fixture's database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "db/odbc_server.h"

namespace consumidor::db {
namespace {

using namespace std::chrono;
using test::PostgresTest;

class OdbcValuesTest : public PostgresTest {
protected:
    // The table is created only when the base set-up did not skip, since without a server no
    // central database exists.
    void SetUp() override {
        PostgresTest::SetUp();
        if (!IsSkipped()) {
            central().run(
                "CREATE TABLE VALORES (K INTEGER PRIMARY KEY, T TEXT, I BIGINT, "
                "F DOUBLE PRECISION, B BOOLEAN, D TIMESTAMP)");
        }
    }

    // Writes one value into the column of its kind and reads it back.
    Value roundTrip(const std::string& column, const Value& value) {
        // key_ goes up with each call, so every round trip writes a row of its own and the primary
        // key never repeats.
        c().execute("INSERT INTO VALORES (K, " + column + ") VALUES (:K, :V)",
                    {{"K", std::int64_t{++key_}}, {"V", value}});
        DataSet row = c().query("SELECT " + column + " FROM VALORES WHERE K = :K",
                                {{"K", std::int64_t{key_}}});
        EXPECT_EQ(row.recordCount(), 1);
        return row.field(0).value();
    }

    long long situationCount(const Params& params) {
        return c()
            .query(
                "SELECT COUNT(*) AS N FROM CONSUMIDOR "
                "WHERE (IDSITCONSUMI = :P_IDSITCONSUMI OR :P_IDSITCONSUMI = 'T')",
                params)
            .fieldByName("N")
            .asInteger();
    }

private:
    int key_ = 0;
};

TEST_F(OdbcValuesTest, ValuesRoundTripUnchanged) {
    // Quotes, semicolons, a marker-like :P_NAO and a question mark inside a value must come back
    // literally, and the empty string must stay empty, not become null.
    const std::pair<const char*, Value> cases[] = {
        {"T", std::string("O'Neil; DROP TABLE VALORES --")},
        {"T", std::string("100% \"aspas\" \\ barra :P_NAO ?")},
        {"T", std::string("linha 1\nlinha 2\r\nlinha 3\t")},
        {"T", std::string("Ação Ñandú über € 日本")},
        {"T", std::string()},
        {"T", std::string(20'000, 'x') + "fim"},  // read back in several pieces
        {"I", std::int64_t{std::numeric_limits<std::int64_t>::max()}},
        {"I", std::int64_t{std::numeric_limits<std::int64_t>::min()}},
        {"F", 0.1},
        {"F", -1.5e300},
        {"D", DateTime(local_days{2024y / 2 / 29} + 13h + 5min + 7s + 250us)},
        {"D", DateTime(local_days{1899y / 12 / 30})},
    };
    for (const auto& [column, value] : cases) {
        EXPECT_EQ(roundTrip(column, value), value) << column << " " << toText(value);
    }
    for (const char* column : {"T", "I", "F", "B", "D"}) {
        // A null written into any of the five columns must read back as null.
        EXPECT_TRUE(isNull(roundTrip(column, Value{}))) << column;
    }
}

// The driver hands PostgreSQL booleans over as text unless told otherwise; what the form
// relies on is reading them as flags.
TEST_F(OdbcValuesTest, BooleansReadBackAsFlags) {
    for (bool flag : {true, false}) {
        // true is written at K 1 and false at K 0, so ordering by K reads false first.
        c().execute("INSERT INTO VALORES (K, B) VALUES (:K, :B)",
                    {{"K", std::int64_t{flag ? 1 : 0}}, {"B", flag}});
    }
    DataSet rows = c().query("SELECT B FROM VALORES ORDER BY K", {});
    EXPECT_FALSE(rows.fieldByName("B").asBoolean());
    rows.next();
    EXPECT_TRUE(rows.fieldByName("B").asBoolean());
}

TEST_F(OdbcValuesTest, NameUsedTwiceCarriesOneValue) {
    central().run(
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, IDSITCONSUMI) VALUES "
        "('1', 'A', '1'), ('1', 'B', '2')");
    // The same name fills both markers: '1' matches one row, and 'T' makes the second comparison
    // true for every row.
    EXPECT_EQ(situationCount({{"P_IDSITCONSUMI", std::string("1")}}), 1);
    EXPECT_EQ(situationCount({{"P_IDSITCONSUMI", std::string("T")}}), 2);
    // A reused statement keeps no value from its previous run: unbound is null.
    EXPECT_EQ(situationCount({}), 0);
}

TEST_F(OdbcValuesTest, FieldsTakeTheColumnsTypesAndUpperCaseNames) {
    // The right join on a one-row select gives one row even when CONSUMIDOR is empty, with nulls
    // in its columns.
    DataSet rows = c().query(
        "SELECT CDCLIENTE, VRLIMDEBCONS, DTNASCCONS, DSREFERENDECONS, "
        "CAST(1 AS SMALLINT) AS PEQUENO, COUNT(*) OVER () AS TOTAL, "
        "CAST(2.5 AS NUMERIC(5, 2)) AS DECIMAL, CAST('x' AS CHAR(3)) AS FIXO, "
        "CAST('2026-03-02' AS DATE) AS DIA, CAST('10:30:15' AS TIME) AS HORA, "
        "1 AS \"Citado\" FROM CONSUMIDOR RIGHT JOIN (SELECT 1) AS UM ON TRUE",
        {});
    struct Expected {
        const char* name;
        FieldType type;
        int size;
        Value value;
    };
    // Texts report a declared length and others 0; NUMERIC reads as Float, CHAR(3) comes back
    // padded to three characters, DATE as a DateTime at midnight and TIME on the day 1899-12-30.
    // Names are upper case unless quoted.
    const Expected expected[] = {
        {"CDCLIENTE", FieldType::Text, 21, Value{}},
        {"VRLIMDEBCONS", FieldType::Float, 0, Value{}},
        {"DTNASCCONS", FieldType::DateTime, 0, Value{}},
        {"DSREFERENDECONS", FieldType::Text, 0, Value{}},
        {"PEQUENO", FieldType::Integer, 0, std::int64_t{1}},
        {"TOTAL", FieldType::Integer, 0, std::int64_t{1}},
        {"DECIMAL", FieldType::Float, 0, 2.5},
        {"FIXO", FieldType::Text, 3, std::string("x  ")},
        {"DIA", FieldType::DateTime, 0, DateTime(local_days{2026y / 3 / 2})},
        {"HORA", FieldType::DateTime, 0, DateTime(local_days{1899y / 12 / 30} + 10h + 30min + 15s)},
        {"Citado", FieldType::Integer, 0, std::int64_t{1}},
    };
    ASSERT_EQ(rows.fields().size(), std::size(expected));
    ASSERT_EQ(rows.recordCount(), 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FieldDef& field = rows.fields()[i];
        EXPECT_EQ(field.name, expected[i].name);
        EXPECT_EQ(field.type, expected[i].type) << field.name;
        EXPECT_EQ(field.size, expected[i].size) << field.name;
        EXPECT_EQ(rows.field(static_cast<int>(i)).value(), expected[i].value) << field.name;
    }
}

TEST_F(OdbcValuesTest, ExecuteCountsTheRowsChanged) {
    central().run("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('1'), ('2'), ('3')");
    const std::string rename = "UPDATE CLIENTE SET NMFANTCLIE = :N WHERE CDCLIENTE <= :ATE";
    // The codes are text, so <= '2' matches '1' and '2', giving 2, and <= '0' matches none, giving
    // 0.
    EXPECT_EQ(c().execute(rename, {{"N", std::string("x")}, {"ATE", std::string("2")}}), 2);
    EXPECT_EQ(c().execute(rename, {{"N", std::string("x")}, {"ATE", std::string("0")}}), 0);
}

}  // namespace
}  // namespace consumidor::db
