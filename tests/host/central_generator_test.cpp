// The central database generator: the rows its rules promise, the same rows on every backend,
// and an SQLite file that is replaced only by a complete generation.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "core/Documents.h"
#include "db/sqlite/SqliteConnection.h"
#include "host/CentralGenerator.h"
#include "support/CentralDatabase.h"
#include "support/TempDir.h"

namespace consumidor {

using core::CPFOk;
namespace {

// A parameterised fixture; INSTANTIATE_BACKENDS runs each TEST_P once per backend, and central()
// gives that backend's database.
class CentralGeneratorTest : public test::BackendTest {
protected:
    void generate(long long consumers) {
        // generateCentral gets the dialect and the consumer count and hands each script it
        // produces to the callback, which runs it on the central database.
        host::generateCentral(central().dialect(), consumers,
                              [this](const std::string& script) { central().run(script); });
    }

    core::DataSet rows(const std::string& sql) {
        return central().db().connection().query(sql, {});
    }

    // The condition is pasted into the SQL text, so it must be a complete SQL predicate.
    long long countWhere(const std::string& condition) {
        return rows("SELECT COUNT(*) AS N FROM CONSUMIDOR WHERE " + condition)
            .fieldByName("N")
            .asInteger();
    }
};

TEST_P(CentralGeneratorTest, WritesTheConsumersAndWhatSurroundsThem) {
    // All expected counts below hold for exactly 1000 consumers.
    generate(1000);
    EXPECT_EQ(central().count("CONSUMIDOR"), 1000);
    EXPECT_EQ(central().count("CLIENTE"), 50);
    EXPECT_EQ(central().count("CLIENFILIAL"), 75);
    EXPECT_EQ(central().count("TIPOCONS"), 5);
    EXPECT_EQ(central().count("PARAVEND"), 2);
    EXPECT_EQ(central().count("PARAMGERAL"), 1);
    EXPECT_EQ(central().count("MOVBENEFICIOCTR"), 75);  // 50 card holders, 25 with two benefits
    EXPECT_EQ(central().count("CADBIOMETRIA"), 9);
}

TEST_P(CentralGeneratorTest, SharesOutTypesSituationsAndIdentifiers) {
    generate(1000);
    // The 10 consumers with a null identifier explain the 990 below: COUNT(DISTINCT) skips nulls,
    // and 1000 - 10 = 990, so every non-null identifier is unique.
    EXPECT_EQ(countWhere("CDTIPOCONS = '05'"), 50);
    EXPECT_EQ(countWhere("IDSITCONSUMI = '2'"), 42);
    EXPECT_EQ(countWhere("CDIDCONSUMID IS NULL"), 10);
    EXPECT_EQ(countWhere("length(CDIDCONSUMID) = 10"), 329);
    EXPECT_EQ(countWhere("DIGICONSUMIDOR IS NOT NULL"), 10);
    EXPECT_EQ(countWhere("CDCARTAOMIFARE IS NOT NULL"), 100);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT CDIDCONSUMID) AS N FROM CONSUMIDOR")
                  .fieldByName("N")
                  .asInteger(),
              990);
}

TEST_P(CentralGeneratorTest, GivesEveryBackendTheSameConsumer) {
    // One fixed consumer out of 200 must have these exact values on every backend, so the
    // generated data must not depend on the dialect.
    generate(200);
    core::DataSet consumer = rows(
        "SELECT CDCLIENTE, CDIDCONSUMID, CDEXCONSUMID, NMCONSUMIDOR, NRCPFRESPCON, NRRGCONSUMID, "
        "CDTIPOCONS, IDSITCONSUMI, DTCRIACONS FROM CONSUMIDOR "
        "WHERE CDCONSUMIDOR = '000000000000000000120'");
    ASSERT_EQ(consumer.recordCount(), 1);
    EXPECT_EQ(consumer.fieldByName("CDCLIENTE").asString(), "000021");
    EXPECT_EQ(consumer.fieldByName("CDIDCONSUMID").asString(), "0070000120");
    EXPECT_TRUE(consumer.fieldByName("CDEXCONSUMID").isNull());
    EXPECT_EQ(consumer.fieldByName("NMCONSUMIDOR").asString(), "Gabriel Costa Santana");
    EXPECT_EQ(consumer.fieldByName("NRCPFRESPCON").asString(), "00095028072");
    EXPECT_EQ(consumer.fieldByName("NRRGCONSUMID").asString(), "MG00000120");
    EXPECT_EQ(consumer.fieldByName("CDTIPOCONS").asString(), "01");
    EXPECT_EQ(consumer.fieldByName("IDSITCONSUMI").asString(), "1");
    EXPECT_EQ(consumer.fieldByName("DTCRIACONS").asString(), "01/05/2019 08:00:00");
}

// Out of 500 consumers, 400 get a CPF, and each of them must pass CPFOk.
TEST_P(CentralGeneratorTest, WritesOnlyValidCpfs) {
    generate(500);
    core::DataSet cpfs = rows("SELECT NRCPFRESPCON FROM CONSUMIDOR WHERE NRCPFRESPCON IS NOT NULL");
    EXPECT_EQ(cpfs.recordCount(), 400);
    for (cpfs.first(); !cpfs.eof(); cpfs.next()) {
        EXPECT_TRUE(CPFOk(cpfs.fieldByName("NRCPFRESPCON").asString()))
            << cpfs.fieldByName("NRCPFRESPCON").asString();
    }
}

INSTANTIATE_BACKENDS(CentralGeneratorTest);

TEST(CentralGeneratorScriptTest, TakesOnlyACountInRange) {
    // Both 0 and one above kMaxConsumers are rejected before any script is built.
    EXPECT_THROW(host::generationScript(db::Dialect::SQLite, 0), std::invalid_argument);
    EXPECT_THROW(host::generationScript(db::Dialect::SQLite, host::kMaxConsumers + 1),
                 std::invalid_argument);
    const std::string script = host::generationScript(db::Dialect::PostgreSQL, 1234);
    // The count is written into the PostgreSQL script, and no @CONSUMERS@ placeholder may be left
    // behind.
    EXPECT_NE(script.find("generate_series(1::bigint, 1234)"), std::string::npos);
    EXPECT_EQ(script.find("@CONSUMERS@"), std::string::npos);
}

long long consumersIn(const std::filesystem::path& file) {
    // Opens its own connection to the file, so the test reads what is on disk after generation.
    db::SqliteConnection connection(file.string());
    return connection.query("SELECT COUNT(*) AS N FROM CONSUMIDOR", {})
        .fieldByName("N")
        .asInteger();
}

TEST(CentralGeneratorFileTest, ReplacesAFileAndTheLogBesideIt) {
    test::TempDir dir;
    const auto file = dir / "central.db";
    host::generateSqliteFile(file, 30);
    // A stale log file beside the target must be removed when the file is replaced, and no
    // .partial file may remain.
    std::ofstream(dir / "central.db-wal") << "a log of the file being replaced";
    host::generateSqliteFile(file, 40);
    EXPECT_EQ(consumersIn(file), 40);
    EXPECT_FALSE(std::filesystem::exists(dir / "central.db-wal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "central.db.partial"));
}

TEST(CentralGeneratorFileTest, LeavesTheEarlierFileWhenItCannotGenerate) {
    test::TempDir dir;
    const auto file = dir / "central.db";
    host::generateSqliteFile(file, 30);
    // A rejected count leaves the earlier file with its 30 consumers.
    EXPECT_THROW(host::generateSqliteFile(file, 0), std::invalid_argument);
    EXPECT_EQ(consumersIn(file), 30);
}

}  // namespace
}  // namespace consumidor
