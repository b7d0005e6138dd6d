// Results read in blocks of rows through bound buffers: every value comes back as one read a
// cell at a time would give it, across block boundaries, with nulls, texts longer than their
// buffers and texts of several bytes per character. Run on the PostgreSQL driver, which reads
// any row of a block again, and on the SQLite ODBC driver, which reads only the current row.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "db/odbc/OdbcConnection.h"
#include "db/odbc_server.h"
#include "support/TempDir.h"

namespace consumidor::db {
namespace {

// More rows than one block holds, so that several blocks and a partial last one are read.
constexpr int kRows = 700;

bool isNullRow(int k) {
    return k % 7 == 0;
}

// Every 50th row holds a text far longer than the block keeps of a long text.
std::string noteOf(int k) {
    const std::string unit = "ação ";
    std::string note = "nota " + std::to_string(k) + " ";
    const int repeats = k % 50 == 0 ? 2000 : 1;
    for (int i = 0; i < repeats; ++i) {
        note += unit;
    }
    return note;
}

std::string codeOf(int k) {
    return "C" + std::to_string(k * 31);
}

void fillTable(Connection& connection) {
    connection.execute(
        "CREATE TABLE BLOCOS (K INTEGER PRIMARY KEY, CODIGO VARCHAR(10), NOTA TEXT, "
        "VALOR DOUBLE PRECISION, QUANDO TIMESTAMP)",
        {});
    connection.begin();
    for (int k = 1; k <= kRows; ++k) {
        const bool nulls = isNullRow(k);
        connection.execute(
            "INSERT INTO BLOCOS (K, CODIGO, NOTA, VALOR, QUANDO) "
            "VALUES (:K, :CODIGO, :NOTA, :VALOR, :QUANDO)",
            {{"K", std::int64_t{k}},
             {"CODIGO", nulls ? Value{} : Value{codeOf(k)}},
             {"NOTA", nulls ? Value{} : Value{noteOf(k)}},
             {"VALOR", nulls ? Value{} : Value{k * 0.5}},
             {"QUANDO", nulls ? Value{} : Value{std::string("2026-03-02 12:00:00")}}});
    }
    connection.commit();
}

constexpr const char* kEveryRow =
    "SELECT K, CODIGO, NOTA, VALOR FROM BLOCOS WHERE K > :FROM ORDER BY K";

// The rows read through a cursor in pages that do not fall on the blocks' boundaries.
DataSet readInPages(Connection& connection) {
    const auto cursor = connection.openCursor(kEveryRow, {{"FROM", std::int64_t{0}}});
    DataSet rows(cursor->fields());
    while (cursor->fetch(rows, 97)) {
    }
    EXPECT_FALSE(cursor->fetch(rows, 97));
    return rows;
}

void expectEveryRow(DataSet rows) {
    ASSERT_EQ(rows.recordCount(), kRows);
    int k = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        ++k;
        SCOPED_TRACE("row " + std::to_string(k));
        ASSERT_EQ(rows.fieldByName("K").asInteger(), k);
        if (isNullRow(k)) {
            EXPECT_TRUE(rows.fieldByName("CODIGO").isNull());
            EXPECT_TRUE(rows.fieldByName("NOTA").isNull());
            EXPECT_TRUE(rows.fieldByName("VALOR").isNull());
            continue;
        }
        EXPECT_EQ(rows.fieldByName("CODIGO").asString(), codeOf(k));
        EXPECT_EQ(rows.fieldByName("NOTA").asString(), noteOf(k));
        EXPECT_DOUBLE_EQ(rows.fieldByName("VALOR").asFloat(), k * 0.5);
    }
}

class BlockFetchOnPostgres : public test::PostgresTest {};

void expectEveryRow(Connection& connection) {
    expectEveryRow(connection.query(kEveryRow, {{"FROM", std::int64_t{0}}}));
}

TEST_F(BlockFetchOnPostgres, EveryValueComesBackAcrossBlocks) {
    fillTable(c());
    expectEveryRow(c());
    // The kept statement reads a result again after a block read.
    expectEveryRow(c());
    expectEveryRow(readInPages(c()));
}

TEST(BlockFetchOnSqliteDriver, EveryValueComesBackAcrossBlocks) {
    consumidor::test::TempDir dir;
    OdbcConnection connection("Driver={SQLite3};Database=" + (dir / "blocos.db").string() + ";");
    fillTable(connection);
    expectEveryRow(connection);
    expectEveryRow(connection);
    expectEveryRow(readInPages(connection));
}

}  // namespace
}  // namespace consumidor::db
