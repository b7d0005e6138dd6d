// unicode_upper() on the embedded database: the capitals it gives, the lookups that compare
// capitals finding accented names and documents, a writer
// without the function refused, and a database with the former upper() indexes rebuilt
// when it is opened.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "db/SqliteDatabase.h"
#include "db/StatementText.h"
#include "db/sqlite/SqliteDriver.h"

namespace consumidor::db {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// Branch 0001 sells to client 000001; type 01 is shown in searches.
constexpr const char* kCentral = R"sql(
INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES ('000001', 'Metalúrgica Exemplo');
INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN) VALUES
    ('000001', '0001', 'S', 'S');
INSERT INTO TIPOCONS (CDTIPOCONS, NMTIPOCONS, IDDESABPESQCON) VALUES ('01', 'Funcionário', 'N');
INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, NRRGCONSUMID,
    IDSITCONSUMI, CDTIPOCONS) VALUES
    ('000001', 'MAT001', '101', 'João Pereira', 'mg-12.345-ç', '1', '01'),
    ('000001', 'MAT002', '102', 'José Conceição', 'SP-99.887-É', '1', '01'),
    ('000001', 'MAT003', '103', 'Joana Lima', 'RJ-1', '1', '01'),
    ('000001', 'MAT004', 'crachá', 'Ângela Dias', NULL, '1', '01')
)sql";

const std::string kJoao = "000001/MAT001";
const std::string kJose = "000001/MAT002";
const std::string kJoana = "000001/MAT003";
const std::string kAngela = "000001/MAT004";

using Keys = std::vector<std::string>;

Keys keysOf(Query& q) {
    Keys keys;
    for (q.first(); !q.eof(); q.next()) {
        keys.push_back(q.fieldByName("CDCLIENTE").asString() + "/" +
                       q.fieldByName("CDCONSUMIDOR").asString());
    }
    return keys;
}

Keys initials(Database& db, const std::string& typed) {
    Query q(db, "adqConsIniciais");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.setParam("P_CDCONSUMIDOR", typed);
    q.setParam("P_IDSITCONSUMI", std::string("T"));
    q.setParam("P_CDCLIENTE", std::string());
    q.setParam("P_TCDCLIENTE", std::string("T"));
    q.open();
    return keysOf(q);
}

Keys byCode(Database& db, const std::string& code) {
    Query q(db, "adqVdCons");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.setParam("P_IDSITCONSUMI", std::string("T"));
    q.setParam("P_CDCONSUMIDOR", code);
    q.setParam("P_TCDCONSUMIDOR", std::string());
    q.setParam("P_CDCLIENTE", std::string());
    q.setParam("P_TCDCLIENTE", std::string("T"));
    q.open();
    return keysOf(q);
}

// The steps of a statement's query plan that read CONSUMIDOR, under its own name or as
// CODIGO, the name the code lookups give it in their subqueries.
std::vector<std::string> consumerSteps(Connection& c, const std::string& name) {
    DataSet plan = c.query("EXPLAIN QUERY PLAN " + statement(name).text(Dialect::SQLite), {});
    std::vector<std::string> steps;
    for (plan.first(); !plan.eof(); plan.next()) {
        const std::string step = plan.fieldByName("detail").asString();
        if (step.find(" CONSUMIDOR ") != std::string::npos ||
            step.find(" CODIGO ") != std::string::npos) {
            steps.push_back(step);
        }
    }
    return steps;
}

class UnicodeUpperTest : public ::testing::Test {
protected:
    Connection& c() { return central.db().connection(); }

    std::optional<std::string> upper(const Value& text) {
        DataSet row = c().query("SELECT unicode_upper(:T) AS U", {{"T", text}});
        if (row.fieldByName("U").isNull()) {
            return std::nullopt;
        }
        return row.fieldByName("U").asString();
    }

    test::SqliteDatabase central;
};

struct FoldCase {
    std::string text;
    std::string capitals;
};

TEST_F(UnicodeUpperTest, FoldsLettersOfEveryScriptAndKeepsTheRest) {
    const std::vector<FoldCase> cases = {
        {"", ""},
        {"abc xyz 0123 !@#~", "ABC XYZ 0123 !@#~"},
        {"ABC", "ABC"},
        {"joão josé conceição", "JOÃO JOSÉ CONCEIÇÃO"},
        {"àáâãäåæçèéêëìíîïñòóôõöøùúûüý", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝ"},
        {"JOÃO", "JOÃO"},
        {"ÿ", "Ÿ"},  // two bytes to two bytes beyond Latin-1
        {"ɐ", "Ɐ"},  // two bytes to three
        {"ß", "ß"},  // no one-character capital: kept
        {"straße", "STRAßE"},
        {"αβγ жщ", "ΑΒΓ ЖЩ"},
        {"日本 😀", "日本 😀"},
        {std::string("a\0b", 3), std::string("A\0B", 3)},
        // Bytes that are not UTF-8 pass unchanged, the letters around them are folded.
        {"\xFF", "\xFF"},
        {"a\x80z", "A\x80Z"},
        {"é\xC3", "É\xC3"},                        // cut short
        {"\xC0\xA1x", "\xC0\xA1X"},                // overlong
        {"\xED\xA0\x80é", "\xED\xA0\x80É"},        // surrogate
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // beyond U+10FFFF
        {"\xE3\xA1", "\xE3\xA1"},
    };
    for (const auto& fold : cases) {
        EXPECT_EQ(upper(fold.text), fold.capitals) << "text '" << fold.text << "'";
    }
    EXPECT_EQ(upper(Value{}), std::nullopt);
    EXPECT_EQ(upper(std::int64_t{42}), "42");
}

TEST_F(UnicodeUpperTest, InitialsFindAccentedNamesInAnyCase) {
    central.run(kCentral);
    const std::vector<std::pair<std::string, Keys>> cases = {
        {"JOÃ", {kJoao}},      {"joã", {kJoao}},
        {"João P", {kJoao}},   {"JO", {kJoao, kJose, kJoana}},
        {"josé c", {kJose}},   {"âng", {kAngela}},
        {"ÂNGELA", {kAngela}}, {"HÁ", {kAngela}},
        {"chá", {kAngela}},    {"JOA", {kJoana}},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_THAT(initials(central.db(), typed), UnorderedElementsAreArray(expected))
            << "initials '" << typed << "'";
    }
}

TEST_F(UnicodeUpperTest, DocumentWithAccentedLetterFoundInAnyCase) {
    central.run(kCentral);
    const std::vector<std::pair<std::string, Keys>> cases = {
        {"MG-12.345-Ç", {kJoao}}, {"mg-12.345-ç", {kJoao}}, {"sp-99.887-é", {kJose}},
        {"SP-99.887-É", {kJose}}, {"SP-99.887-E", {}},      {"rj-1", {kJoana}},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_THAT(byCode(central.db(), code), UnorderedElementsAreArray(expected))
            << "code '" << code << "'";
    }
}

// A program that opens the database without the module's connection lacks unicode_upper(),
// so its writes to CONSUMIDOR fail instead of filling the indexes with other keys.
TEST_F(UnicodeUpperTest, WriterWithoutTheFunctionIsRefused) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(central.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(raw, sqlite3_close_v2);
    const int rc = sqlite3_exec(raw,
                                "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, NMCONSUMIDOR) "
                                "VALUES ('000001', 'MAT009', 'João')",
                                nullptr, nullptr, nullptr);
    EXPECT_NE(rc, SQLITE_OK);
    EXPECT_THAT(sqlite3_errmsg(raw), HasSubstr("unicode_upper"));
    EXPECT_EQ(central.count("CONSUMIDOR"), 0);
}

// The capital indexes as a database made before unicode_upper() holds them, and one index
// of the database's own that the module's schema does not know.
constexpr const char* kFormerIndexes = R"sql(
DROP INDEX IX_CONSUMIDOR_NRRGCONSUMID;
DROP INDEX IX_CONSUMIDOR_CDIDCONSUMID_ZERO;
DROP INDEX IX_CONSUMIDOR_NMCONSUMIDOR_START;
DROP INDEX IX_CONSUMIDOR_CDIDCONSUMID_END;
CREATE INDEX IX_CONSUMIDOR_NRRGCONSUMID ON CONSUMIDOR (upper(NRRGCONSUMID));
CREATE INDEX IX_CONSUMIDOR_CDIDCONSUMID_ZERO
    ON CONSUMIDOR (upper(ltrim(CDIDCONSUMID, '0 !"#$%&''()*+-./:;<=>?@[\]^_`{|}~')));
CREATE INDEX IX_CONSUMIDOR_NMCONSUMIDOR_START ON CONSUMIDOR (UPPER(NMCONSUMIDOR));
CREATE INDEX IX_CONSUMIDOR_CDIDCONSUMID_END ON CONSUMIDOR (reverse(upper(CDIDCONSUMID)));
CREATE INDEX IX_LOCAL_EMAIL ON CONSUMIDOR (upper(DSEMAILCONS));
)sql";

class FormerSchemaTest : public ::testing::Test {
protected:
    FormerSchemaTest() {
        SqliteConnection setup(path(), SqliteConnection::OpenMode::CreateWhenMissing);
        setup.executeScript(std::string(schemaScript(Dialect::SQLite)));
        setup.executeScript(kCentral);
        setup.executeScript(kFormerIndexes);
    }

    std::string path() const { return (dir.path() / "central.db").string(); }

    // The definition of every index on CONSUMIDOR, by name.
    static std::map<std::string, std::string> indexes(Connection& c) {
        DataSet rows = c.query(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'CONSUMIDOR' "
            "AND sql IS NOT NULL",
            {});
        std::map<std::string, std::string> definitions;
        for (rows.first(); !rows.eof(); rows.next()) {
            definitions[rows.fieldByName("name").asString()] = rows.fieldByName("sql").asString();
        }
        return definitions;
    }

    test::TempDir dir;
};

TEST_F(FormerSchemaTest, OpeningRebuildsTheCapitalIndexesWithTheFunction) {
    std::unique_ptr<Connection> c = SqliteDriver().connect("sqlite:" + path());
    const auto definitions = indexes(*c);
    for (const char* name :
         {"IX_CONSUMIDOR_NRRGCONSUMID", "IX_CONSUMIDOR_CDIDCONSUMID_ZERO",
          "IX_CONSUMIDOR_NMCONSUMIDOR_START", "IX_CONSUMIDOR_CDIDCONSUMID_END"}) {
        ASSERT_TRUE(definitions.contains(name)) << name;
        EXPECT_THAT(definitions.at(name), HasSubstr("unicode_upper(")) << name;
        EXPECT_THAT(definitions.at(name), Not(testing::ContainsRegex("[^_]upper\\("))) << name;
    }
    // Not the module's: left as the database's owner made it.
    EXPECT_EQ(definitions.at("IX_LOCAL_EMAIL"),
              "CREATE INDEX IX_LOCAL_EMAIL ON CONSUMIDOR (upper(DSEMAILCONS))");

    // The rebuilt indexes hold the new keys and serve the lookups again.
    Database db({std::make_shared<SqliteDriver>()}, [this] { return "sqlite:" + path(); });
    EXPECT_THAT(initials(db, "JOÃ"), UnorderedElementsAreArray({kJoao}));
    EXPECT_THAT(byCode(db, "MG-12.345-Ç"), UnorderedElementsAreArray({kJoao}));
    EXPECT_THAT(consumerSteps(db.connection(), "adqConsIniciais"),
                testing::Each(HasSubstr("USING INDEX IX_CONSUMIDOR_")));
    EXPECT_THAT(consumerSteps(db.connection(), "adqVdCons"),
                testing::Contains(HasSubstr("USING INDEX IX_CONSUMIDOR_NRRGCONSUMID (<expr>=?)")));
    DataSet check = db.connection().query("PRAGMA integrity_check", {});
    EXPECT_EQ(check.field(0).asString(), "ok");
}

// Once rebuilt, opening again changes nothing: the schema keeps its version.
TEST_F(FormerSchemaTest, RebuildsOnce) {
    auto schemaVersion = [this] {
        return SqliteDriver()
            .connect("sqlite:" + path())
            ->query("PRAGMA schema_version", {})
            .field(0)
            .asInteger();
    };
    const long long first = schemaVersion();
    EXPECT_EQ(schemaVersion(), first);
}

}  // namespace
}  // namespace consumidor::db
