// The catalogue's statements (besides the consumer lookups) run against the central schema,
// each on every available backend with a database of its own.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "support/CentralDatabase.h"

namespace consumidor::db {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using Row = std::vector<std::string>;

// Builds a local date and time from its parts; at(2026, 3, 2, 12, 34, 56) is 2 March 2026,
// 12:34:56 local time.
DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    // local_days turns the calendar date into a count of days in the local frame, and the time of
    // day is then added to it.
    return DateTime(local_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s));
}

// The local date and time some days before now, as an SQL literal; the activation period is
// counted from the database's own clock, so these dates must be relative to today.
std::string daysAgo(int days) {
    using namespace std::chrono;
    // localtime_r fills tm_gmtoff with the local offset from UTC in seconds, daylight saving
    // included.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Adding that offset to UTC time gives the local wall clock; with an offset of -10800, 15:00
    // UTC becomes 12:00.
    auto sinceEpoch = system_clock::now().time_since_epoch() + seconds(local.tm_gmtoff);
    // The value is floored to whole seconds, so the literal carries no fraction.
    DateTime localNow(floor<seconds>(sinceEpoch));
    // The result is quoted so that it can be spliced straight into an INSERT.
    return "'" + isoText(localNow - std::chrono::days(days)) + "'";
}

// Each test runs once per backend through INSTANTIATE_BACKENDS, and central() gives it a fresh
// database with the central schema.
class CatalogueTest : public ::consumidor::test::BackendTest {
protected:
    void run(const std::string& sql) { central().run(sql); }

    // Binds every parameter by name before opening. setParam throws on a name the statement lacks,
    // so a misspelt key fails the test here.
    Query opened(std::string_view name, const Params& params) {
        Query q(central().db(), name);
        for (const auto& [param, value] : params) {
            q.setParam(param, value);
        }
        q.open();
        return q;
    }

    // Returns execSQL's count of rows affected, which the tests compare with 1.
    long long executed(std::string_view name, const Params& params) {
        Query q(central().db(), name);
        for (const auto& [param, value] : params) {
            q.setParam(param, value);
        }
        return q.execSQL();
    }

    // The text of some fields in every row, rows in result order.
    static std::vector<Row> rows(Query& q, const std::vector<std::string>& fields) {
        // Walks from first() to eof(). A NULL field comes out as an empty string, as the
        // expectations below show (for example, a NULL password reads as "").
        std::vector<Row> result;
        for (q.first(); !q.eof(); q.next()) {
            Row row;
            for (const auto& field : fields) {
                row.push_back(q.fieldByName(field).asString());
            }
            result.push_back(std::move(row));
        }
        return result;
    }

    // A single column taken out of rows().
    static std::vector<std::string> column(Query& q, const std::string& field) {
        std::vector<std::string> values;
        for (const auto& row : rows(q, {field})) {
            values.push_back(row.front());
        }
        return values;
    }

    // The names in the order the statement selects them, so tests can check the exact column list.
    static std::vector<std::string> fieldNames(const Query& q) {
        std::vector<std::string> names;
        for (const auto& field : q.fields()) {
            names.push_back(field.name);
        }
        return names;
    }

    // One consumer row read back directly, for the commands that write consumers.
    DataSet consumerRow(const std::string& cliente, const std::string& consumidor) {
        // Bound parameters on the raw connection, so that awkward codes are matched the same way
        // the catalogue statements match them.
        return central().db().connection().query(
            "SELECT * FROM CONSUMIDOR WHERE CDCLIENTE = :C AND CDCONSUMIDOR = :K",
            {{"C", cliente}, {"K", consumidor}});
    }
};

// --- Client, branch and register ----------------------------------------------------------

TEST_P(CatalogueTest, VenBandeijaoReadsTheRegistersSaleScreen) {
    // Registers are keyed by branch, store and register; each has its own screen type.
    run("INSERT INTO CAIXA (CDFILIAL, CDLOJA, CDCAIXA, IDTPTELAVE) VALUES "
        "('0001', '01', '001', '7'), ('0001', '01', '002', '1'), ('0002', '01', '001', '3')");
    auto screenOf = [&](const std::string& filial, const std::string& caixa) {
        Query q = opened("adqVenBandeijao",
                         {{"P_FILIAL", filial}, {"P_CAIXA", caixa}, {"P_LOJA", "01"s}});
        return column(q, "IDTPTELAVE");
    };
    EXPECT_THAT(screenOf("0001", "001"), ElementsAre("7"));
    EXPECT_THAT(screenOf("0001", "002"), ElementsAre("1"));
    // Branch 0002 has only register 001, so asking for 002 there gives no row.
    EXPECT_THAT(screenOf("0002", "002"), IsEmpty());
}

TEST_P(CatalogueTest, ClientePrinReadsTheBranchsSalesParameters) {
    // The doubled quote stores k'ey. The second branch's NULLs must not leak into the first
    // branch's result.
    run("INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, CDCCUSCLIE, CDTIPOCONS, IDUTLAPICRACHA, "
        "CDURLAPICRACHA, CDAPIKEYCRACHA, IDUTLAPISENIOR, CDURLAPISENIOR) VALUES "
        "('0001', '000123', 'CC01', '02', 'S', 'https://cracha.example/api', 'k''ey', 'N', NULL),"
        "('0002', '000999', NULL, NULL, 'N', NULL, NULL, 'N', NULL)");
    Query q = opened("qryClientePrin", {{"P_CDFILIAL", "0001"s}});
    // The field list checks both which columns are selected and their order.
    EXPECT_THAT(fieldNames(q), ElementsAre("CDCLIENTE", "CDCCUSCLIE", "CDTIPOCONS",
                                           "IDUTLAPICRACHA", "CDURLAPICRACHA", "CDAPIKEYCRACHA",
                                           "IDUTLAPISENIOR", "CDURLAPISENIOR"));
    // Only branch 0001's row is returned.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_THAT(
        rows(q, {"CDCLIENTE", "CDCCUSCLIE", "CDTIPOCONS", "IDUTLAPICRACHA", "CDURLAPICRACHA",
                 "CDAPIKEYCRACHA", "IDUTLAPISENIOR"}),
        ElementsAre(Row{"000123", "CC01", "02", "S", "https://cracha.example/api", "k'ey", "N"}));
    // CDURLAPISENIOR was inserted as NULL and must read back as null, not as empty text.
    EXPECT_TRUE(q.fieldByName("CDURLAPISENIOR").isNull());
    // The field definition carries the declared column size of 250 on every backend.
    EXPECT_EQ(q.fieldByName("CDURLAPICRACHA").def().size, 250);
}

TEST_P(CatalogueTest, QtdeConsCountsSearchableConsumersUnderTheSwitches) {
    // Client C3 may not sell at branch 0001. Type 02 is hidden from search, type 99 has no
    // TIPOCONS row, and C4 has no branch link at all. The tests expect each of these to drop out
    // of the count.
    run("INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO) VALUES "
        "('C1', '0001', 'S'), ('C2', '0001', 'S'), ('C3', '0001', 'N'), ('C1', '0002', 'S');"
        "INSERT INTO TIPOCONS (CDTIPOCONS, IDDESABPESQCON) VALUES ('01', 'N'), ('02', 'S');"
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDTIPOCONS, IDSITCONSUMI) VALUES "
        "('C1', 'A', '01', '1'), ('C1', 'B', '01', '2'),"
        "('C1', 'HIDDEN', '02', '1'), ('C1', 'NOTYPE', '99', '1'),"
        "('C2', 'E', '01', '1'), ('C3', 'NOSALE', '01', '1'), ('C4', 'UNLINKED', '01', '1')");
    struct Case {
        std::string filial, situacao, cliente, todosClientes;
        std::int64_t expected;
    };
    // Situation "T" means any situation. With P_TCDCLIENTE "T" every client counts; with it empty,
    // only P_CDCLIENTE does.
    const Case cases[] = {
        {"0001", "T", "", "T", 3},   // A, B, E: hidden, typeless and non-selling left out
        {"0001", "1", "", "T", 2},   // A, E
        {"0001", "2", "", "T", 1},   // B
        {"0001", "T", "C1", "", 2},  // A, B
        {"0001", "1", "C2", "", 1},  // E
        {"0001", "T", "C3", "", 0},  // the client may not sell at the branch
        {"0002", "T", "", "T", 2},   // C1's A and B at the other branch
    };
    for (const auto& c : cases) {
        Query q = opened("adqQtdeCons", {{"P_CDFILIAL", c.filial},
                                         {"P_IDSITCONSUMI", c.situacao},
                                         {"P_CDCLIENTE", c.cliente},
                                         {"P_TCDCLIENTE", c.todosClientes}});
        // The statement returns one aggregate row whose QTCONS holds the count.
        EXPECT_EQ(q.fieldByName("QTCONS").asInteger(), c.expected)
            << c.filial << " situation " << c.situacao << " client '" << c.cliente << "'";
    }
}

TEST_P(CatalogueTest, ClienteFidelityReadsTheLoyaltyDefaults) {
    // One loyalty default row; the query takes no parameters.
    run("INSERT INTO PARAMGERAL (CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD) "
        "VALUES ('FID01', '07', 'CCFID')");
    Query q = opened("adqClienteFidelity", {});
    EXPECT_THAT(fieldNames(q), ElementsAre("CDCLIENTEFD", "CDTIPOCONSFD", "CDCCUSCLIEFD"));
    EXPECT_THAT(rows(q, {"CDCLIENTEFD", "CDTIPOCONSFD", "CDCCUSCLIEFD"}),
                ElementsAre(Row{"FID01", "07", "CCFID"}));
}

// --- Consumer maintenance -----------------------------------------------------------------

TEST_P(CatalogueTest, PesqConsTellsWhetherTheCodeIsTakenAtTheClient) {
    // Only client C1 holds code A.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR) VALUES ('C1', 'A')");
    struct Case {
        std::string cliente, consumidor;
        bool taken;
    };
    // The same code under another client, or another code under the same client, must not count as
    // taken.
    for (const Case& c : {Case{"C1", "A", true}, Case{"C2", "A", false}, Case{"C1", "B", false}}) {
        Query q =
            opened("adqPesqCons", {{"P_CDCLIENTE", c.cliente}, {"P_CDCONSUMIDOR", c.consumidor}});
        EXPECT_EQ(!q.isEmpty(), c.taken) << c.cliente << "/" << c.consumidor;
    }
}

// Overwrites the value of every pair with that name; a name not in the list is left out silently.
void replace(Params& params, const std::string& name, Value value) {
    for (auto& [param, bound] : params) {
        if (param == name) {
            bound = std::move(value);
        }
    }
}

// Parameters named after the CONSUMIDOR columns. They mix text, NULL (monostate), a double and a
// DateTime, so each kind of binding is written once.
Params newConsumer(const std::string& consumidor) {
    return {{"CDCLIENTE", "C1"s},
            {"CDCONSUMIDOR", consumidor},
            {"CDIDCONSUMID", "0000000777"s},
            {"CDEXCONSUMID", "EX7"s},
            {"NMCONSUMIDOR", "Novo consumidor"s},
            {"CDCCUSCLIE", "CC01"s},
            {"CDTIPOCONS", "01"s},
            {"NMLOGINCONS", "login7"s},
            {"CDSENHASITE", "scrambled"s},
            {"IDATUCONSUMI", "I"s},
            {"VRLIMCREDCONS", "0"s},  // callers hand this amount over as text
            {"VRMAXCREDCONS", std::monostate{}},
            {"VRAVICREDCONS", std::monostate{}},
            {"IDVERSALDCON", "S"s},
            {"VRLIMDEBCONS", 12.5},
            {"IDTPVENDACONS", "3"s},
            {"NRCPFRESPCON", ""s},
            {"IDIMPCPFCUPOM", "S"s},
            {"DTCRIACONS", at(2026, 3, 2, 12, 34, 56)},
            {"NRTELECONS", "11999990000"s}};
}

TEST_P(CatalogueTest, InsConsWritesAnActiveOrdinaryConsumerFromItsParameters) {
    // One row inserted from the full parameter set.
    EXPECT_EQ(executed("acmInsCons", newConsumer("NEW")), 1);

    DataSet row = consumerRow("C1", "NEW");
    ASSERT_EQ(row.recordCount(), 1);
    // Neither value is among the parameters: the statement itself sets situation "1" and kind "C".
    EXPECT_EQ(row.fieldByName("IDSITCONSUMI").asString(), "1");
    EXPECT_EQ(row.fieldByName("IDCONSUMIDOR").asString(), "C");
    // Only the text parameters are compared here; the null, numeric and date values are checked
    // one by one below.
    for (const auto& [column, value] : newConsumer("NEW")) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(row.fieldByName(column).asString(), *text) << column;
        }
    }
    // The amount given as the text "0" must be stored as the number zero, not as NULL.
    EXPECT_FALSE(row.fieldByName("VRLIMCREDCONS").isNull());
    EXPECT_EQ(row.fieldByName("VRLIMCREDCONS").asFloat(), 0.0);
    EXPECT_TRUE(row.fieldByName("VRMAXCREDCONS").isNull());
    EXPECT_TRUE(row.fieldByName("VRAVICREDCONS").isNull());
    EXPECT_EQ(row.fieldByName("VRLIMDEBCONS").asFloat(), 12.5);
    // The timestamp must round-trip to the second on every backend.
    EXPECT_EQ(row.fieldByName("DTCRIACONS").asDateTime(), at(2026, 3, 2, 12, 34, 56));
}

// setParam refuses a name the statement does not declare, so neither column can be set by a
// caller.
TEST_P(CatalogueTest, InsConsOffersNoWayToChooseSituationOrKind) {
    Query q(central().db(), "acmInsCons");
    EXPECT_THROW(q.setParam("IDSITCONSUMI", "2"s), DataError);
    EXPECT_THROW(q.setParam("IDCONSUMIDOR", "X"s), DataError);
}

TEST_P(CatalogueTest, UpdCdIdConsumidSetsTheBadgeAndMarksOnlyThatRowChanged) {
    // Two consumers share code A under different clients, so the update has to use both keys.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID) VALUES "
        "('C1', 'A', 'OLD'), ('C2', 'A', 'OLD')");
    EXPECT_EQ(
        executed("acmUpdCdIdConsumid",
                 {{"P_CDIDCONSUMID", "BADGE9"s}, {"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", "A"s}}),
        1);
    DataSet updated = consumerRow("C1", "A");
    EXPECT_EQ(updated.fieldByName("CDIDCONSUMID").asString(), "BADGE9");
    // IDATUCONSUMI "A" marks the row as changed. The other client's row keeps its old badge and
    // its NULL mark.
    EXPECT_EQ(updated.fieldByName("IDATUCONSUMI").asString(), "A");
    DataSet other = consumerRow("C2", "A");
    EXPECT_EQ(other.fieldByName("CDIDCONSUMID").asString(), "OLD");
    EXPECT_TRUE(other.fieldByName("IDATUCONSUMI").isNull());
}

TEST_P(CatalogueTest, BuscaConsumidorComparesTheBadgeWithAWindowOfTheReading) {
    // The reading is cut from P_POSINI (counted from 1) for P_TAMANHO characters and compared with
    // the stored badge. From 3 for 8, "AB12345678XY" gives "12345678" (consumer A); from 1 for 8
    // it gives "AB123456" (B); from 5 for 8 it gives "345678XY", which matches no one.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID) VALUES "
        "('C1', 'A', '12345678'), ('C1', 'B', 'AB123456'), ('C2', 'C', 'AB12345678XY')");
    struct Case {
        std::string reading;
        std::int64_t start, length;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"AB12345678XY", 3, 8, {{"C1", "A", "12345678"}}},
        {"AB12345678XY", 1, 8, {{"C1", "B", "AB123456"}}},
        {"AB12345678XY", 1, 12, {{"C2", "C", "AB12345678XY"}}},
        {"AB12345678XY", 5, 8, {}},
        {"ÁB12345678XY", 3, 8, {{"C1", "A", "12345678"}}},  // positions count characters
    };
    for (const auto& c : cases) {
        Query q =
            opened("adqBuscaConsumidor",
                   {{"P_CDIDCONSUMID", c.reading}, {"P_POSINI", c.start}, {"P_TAMANHO", c.length}});
        EXPECT_EQ(rows(q, {"CDCLIENTE", "CDCONSUMIDOR", "CDIDCONSUMID"}), c.expected)
            << c.reading << " from " << c.start << " for " << c.length;
    }
}

TEST_P(CatalogueTest, ValCartaoBeneficioListsTheHoldersOfACardNumber) {
    // Card 0000000123 is held under both clients; the query is not limited to one client.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID) VALUES "
        "('C1', 'A', '0000000123'), ('C2', 'B', '0000000123'), ('C1', 'C', '0000000456')");
    Query taken = opened("adqValCartaoBeneficio", {{"P_CDIDCONSUMID", "0000000123"s}});
    EXPECT_THAT(rows(taken, {"CDCLIENTE", "CDCONSUMIDOR", "CDIDCONSUMID"}),
                UnorderedElementsAre(Row{"C1", "A", "0000000123"}, Row{"C2", "B", "0000000123"}));
    // Here the unpadded "123" must not match the stored ten-character number.
    Query free = opened("adqValCartaoBeneficio", {{"P_CDIDCONSUMID", "123"s}});
    EXPECT_TRUE(free.isEmpty());
}

TEST_P(CatalogueTest, ConsumidorMifareFindsTheBadgeOfASmartCard) {
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, CDCARTAOMIFARE) VALUES "
        "('C1', 'A', 'BADGE1', '04A1B2C3'), ('C1', 'B', 'BADGE2', NULL)");
    // This statement's parameter carries no P_ prefix.
    Query q = opened("adqConsumidorMifare", {{"CDCARTAOMIFARE", "04A1B2C3"s}});
    EXPECT_THAT(column(q, "CDIDCONSUMID"), ElementsAre("BADGE1"));
    // A card differing only in its last digit matches nothing.
    Query unknown = opened("adqConsumidorMifare", {{"CDCARTAOMIFARE", "04A1B2C4"s}});
    EXPECT_TRUE(unknown.isEmpty());
}

// Codes and names that are SQL syntax, wildcards, line breaks or non-ASCII text are stored
// and found exactly as given, and nothing else is found or changed.
TEST_P(CatalogueTest, AwkwardValuesAreBoundAndMatchedExactly) {
    // Quotes, LIKE wildcards, a backslash, a line break, accented letters and text that reads as
    // SQL.
    const std::string values[] = {"O'Brien",        "100%",         "_%\\",
                                  "linha1\nlinha2", "Ação Ñandú ü", "';DELETE FROM X;--"};
    long long inserted = 0;
    for (const auto& value : values) {
        Params consumer = newConsumer(value);
        // The badge and the name get the same value, so that lookups by card and the stored name
        // can be checked as well.
        replace(consumer, "CDIDCONSUMID", value);
        replace(consumer, "NMCONSUMIDOR", value);
        ASSERT_EQ(executed("acmInsCons", consumer), 1) << value;
        ++inserted;

        Query byCode = opened("adqPesqCons", {{"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", value}});
        EXPECT_THAT(column(byCode, "CDCONSUMIDOR"), ElementsAre(value));
        Query byCard = opened("adqValCartaoBeneficio", {{"P_CDIDCONSUMID", value}});
        EXPECT_THAT(column(byCard, "CDIDCONSUMID"), ElementsAre(value));
        // The value with one extra character must find nothing, so the match is exact and not a
        // prefix or a pattern.
        Query longer =
            opened("adqPesqCons", {{"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", value + "x"}});
        EXPECT_TRUE(longer.isEmpty()) << value;
        EXPECT_EQ(consumerRow("C1", value).fieldByName("NMCONSUMIDOR").asString(), value);
        // The table grows by exactly one row per value, so no statement added or removed anything
        // else.
        EXPECT_EQ(central().count("CONSUMIDOR"), inserted);
    }
}

// --- Consumer password --------------------------------------------------------------------

class PasswordRulesTest : public CatalogueTest {
protected:
    void SetUp() override {
        // Type 01 asks for a password in general, but branch 0001 says "N" for it. Type 02 asks
        // for none. Consumer C's type 99 has no TIPOCONS row.
        run("INSERT INTO TIPOCONS (CDTIPOCONS, IDSOLSENHCONS) VALUES ('01', 'S'), ('02', 'N');"
            "INSERT INTO TIPOCONSFILI (CDTIPOCONS, CDFILIAL, IDSOLSENHCONSFILI) "
            "VALUES ('01', '0001', 'N');"
            "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDTIPOCONS, CDSENHACONS) VALUES "
            "('C1', 'A', '01', 'secret'), ('C1', 'B', '02', NULL), ('C1', 'C', '99', 'x')");
    }
};

TEST_P(PasswordRulesTest, TipoConsGivesTheTypesRuleAndTheStoredPassword) {
    struct Case {
        std::string consumidor;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"A", {{"S", "secret"}}},
        {"B", {{"N", ""}}},
        {"C", {}},  // a type without its row gives no rule
    };
    for (const auto& c : cases) {
        // The rule comes from the consumer's type together with its stored password; B's NULL
        // password reads as "".
        Query q = opened("adqTipoCons", {{"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", c.consumidor}});
        EXPECT_EQ(rows(q, {"IDSOLSENHCONS", "CDSENHACONS"}), c.expected) << c.consumidor;
    }
}

TEST_P(PasswordRulesTest, TipoConsFiliGivesTheBranchsRuleOrNoRow) {
    struct Case {
        std::string consumidor, filial;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"A", "0001", {{"N", "secret"}}},
        {"A", "0002", {}},  // the branch has no rule for the type
        {"B", "0001", {}},
    };
    for (const auto& c : cases) {
        Query q = opened(
            "adqTipoConsFili",
            {{"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", c.consumidor}, {"P_CDFILIAL", c.filial}});
        EXPECT_EQ(rows(q, {"IDSOLSENHCONSFILI", "CDSENHACONS"}), c.expected)
            << c.consumidor << " at " << c.filial;
    }
}

TEST_P(CatalogueTest, AlteraSenhaConsStoresThePasswordAndMarksTheRowChanged) {
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDSENHACONS) VALUES "
        "('C1', 'A', 'old'), ('C2', 'A', 'old')");
    // The password holds a quote, to show it is bound rather than spliced into the SQL.
    EXPECT_EQ(executed("acmAlteraSenhaCons", {{"P_CDSENHACONS", "new'pw"s},
                                              {"P_CDSENHAPOSMD5", "d41d8cd98f00b204"s},
                                              {"P_CDCLIENTE", "C1"s},
                                              {"P_CDCONSUMIDOR", "A"s}}),
              1);
    DataSet changed = consumerRow("C1", "A");
    EXPECT_EQ(changed.fieldByName("CDSENHACONS").asString(), "new'pw");
    EXPECT_EQ(changed.fieldByName("CDSENHAPOSMD5").asString(), "d41d8cd98f00b204");
    EXPECT_EQ(changed.fieldByName("IDATUCONSUMI").asString(), "A");
    // Only client C1's consumer A changes; C2's A keeps "old".
    EXPECT_EQ(consumerRow("C2", "A").fieldByName("CDSENHACONS").asString(), "old");

    // Binding NULL to the password must clear the stored one.
    executed(
        "acmAlteraSenhaCons",
        {{"P_CDSENHACONS", std::monostate{}}, {"P_CDCLIENTE", "C1"s}, {"P_CDCONSUMIDOR", "A"s}});
    EXPECT_TRUE(consumerRow("C1", "A").fieldByName("CDSENHACONS").isNull());
}

TEST_P(CatalogueTest, PesqSenhaConsFindsActiveConsumersOfTheClientByAnyCode) {
    // Consumer B is in situation "2" and has a NULL password.
    run("INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES ('C1', 'Metalúrgica');"
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, CDEXCONSUMID, "
        "NMCONSUMIDOR, IDSITCONSUMI, CDSENHACONS) VALUES "
        "('C1', 'A', 'BADGE', 'EXT', 'Ana', '1', 'pw'), ('C1', 'B', 'INACTIVE', NULL, 'Bia', '2', "
        "NULL)");
    const char* fields[] = {"CDCLIENTE",   "NMFANTCLIE",    "CDCONSUMIDOR",  "NMCONSUMIDOR",
                            "CDSENHACONS", "CDIDCONSUMID",  "CDCONSUMID",    "IDVERSALDCON",
                            "CDTIPOCONS",  "VRAVICREDCONS", "VRLIMCREDCONS", "VRMAXCREDCONS"};
    // The same active consumer is found by its badge, its external code or its consumer code.
    // CDCONSUMID echoes the code searched for.
    for (const auto& code : {"BADGE"s, "EXT"s, "A"s}) {
        Query q = opened("adqPesqSenhaCons", {{"CDCLIENTE", "C1"s}, {"CDCONSUMID", code}});
        EXPECT_THAT(fieldNames(q), ElementsAreArray(fields));
        EXPECT_THAT(rows(q, {"CDCONSUMIDOR", "NMFANTCLIE", "CDSENHACONS", "CDCONSUMID"}),
                    ElementsAre(Row{"A", "Metalúrgica", "pw", code}));
    }
    // B is inactive, so it is not found even by its own consumer code.
    Query inactive = opened("adqPesqSenhaCons", {{"CDCLIENTE", "C1"s}, {"CDCONSUMID", "B"s}});
    EXPECT_TRUE(inactive.isEmpty());
}

// --- Loyalty campaigns and benefits -------------------------------------------------------

TEST_P(CatalogueTest, BothCampaignQueriesListTheBranchsCampaignsOfKindC) {
    // Campaign 11 is of another kind and campaign 12 belongs to branch 0002, so only 10 and 13
    // qualify.
    run("INSERT INTO CAMPANHA (CDCAMPANHA, IDCAMPANHA) VALUES ('10', 'C'), ('11', 'X'), "
        "('12', 'C'), ('13', 'C');"
        "INSERT INTO FILICAMPANHA (CDFILIAL, CDCAMPANHA) VALUES ('0001', '10'), "
        "('0001', '11'), ('0002', '12'), ('0001', '13')");
    // Both statements must give the same set for the branch.
    for (const char* name : {"adqValCampanha", "adqTpCampanha"}) {
        Query q = opened(name, {{"P_CDFILIAL", "0001"s}});
        EXPECT_THAT(column(q, "CDCAMPANHA"), UnorderedElementsAre("10", "13")) << name;
    }
}

// Ana (client C1) holds card 0000000123 with three benefits, one of them without a
// description; Bruno holds card 0000000456 without any; C2 has a consumer with Ana's card.
class LoyaltyCardTest : public CatalogueTest {
protected:
    void SetUp() override {
        run("INSERT INTO BENEFICIOKVO (NRSEQBENEFICIO, DSBENEFICIO) VALUES "
            "(1, 'Café'), (2, 'Almoço');"
            "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, "
            "NRCPFRESPCON, DTATIVACAO) VALUES "
            "('C1', 'A', '0000000123', 'Ana', '52998224725', '2026-01-05 08:00:00'),"
            "('C1', 'B', '0000000456', 'Bruno', NULL, NULL),"
            "('C2', 'A', '0000000123', 'Outra', NULL, NULL);"
            "INSERT INTO MOVBENEFICIOCTR (CDCLIENTE, CDCONSUMIDOR, CDCAMPANHA, NRSEQBENEFICIO, "
            "NRSEQPRODCAMP, QTDEBENEFICIO, DTINIVALBENECONS, DTFIMVALBENECONS) VALUES "
            "('C1', 'A', 'CP', 1, 1, 5, '2026-01-05 00:00:00', '2026-03-01 00:00:00'),"
            "('C1', 'A', 'CP', 2, 1, 3, '2026-01-05 00:00:00', '2026-06-30 18:00:00'),"
            "('C1', 'A', 'CP', 3, 1, 1, '2026-01-05 00:00:00', NULL),"
            "('C2', 'A', 'CP', 1, 1, 9, '2026-01-05 00:00:00', '2027-12-31 00:00:00')");
    }

    // Opens the benefit query for a client and a card argument.
    Query mecanica(const std::string& cliente, const std::string& card) {
        return opened("adqMecanicaBene", {{"P_CDCLIENTE", cliente}, {"P_CDIDCONSUMID", card}});
    }
};

TEST_P(LoyaltyCardTest, MecanicaBeneListsEachBenefitOfTheCard) {
    // The short "123" is padded to find card 0000000123.
    Query q = mecanica("C1", "123");
    EXPECT_THAT(fieldNames(q), ElementsAre("NRSEQBENEFICIO", "DSBENEFICIO", "QTDEBENEFICIO",
                                           "DTINIVALBENECONS", "DTFIMVALBENECONS", "DTATIVACAO",
                                           "DTBLOQUEIO", "CDIDCONSUMID", "NMCONSUMIDOR"));
    // C2's consumer with the same card is left out, and benefit 3's missing description and the
    // NULL DTBLOQUEIO read as "".
    EXPECT_THAT(rows(q, {"NRSEQBENEFICIO", "DSBENEFICIO", "QTDEBENEFICIO", "CDIDCONSUMID",
                         "NMCONSUMIDOR", "DTBLOQUEIO"}),
                UnorderedElementsAre(Row{"1", "Café", "5", "0000000123", "Ana", ""},
                                     Row{"2", "Almoço", "3", "0000000123", "Ana", ""},
                                     Row{"3", "", "1", "0000000123", "Ana", ""}));
    // Every row repeats the consumer's activation date, so the first row is enough.
    q.first();
    EXPECT_EQ(q.fieldByName("DTATIVACAO").asDateTime(), at(2026, 1, 5, 8));
}

TEST_P(LoyaltyCardTest, MecanicaBeneGivesOneEmptyBenefitRowForAConsumerWithoutBenefits) {
    // Bruno has no benefits but still gets one row, with every benefit column NULL.
    Query q = mecanica("C1", "456");
    ASSERT_EQ(q.recordCount(), 1);
    for (const char* benefit : {"NRSEQBENEFICIO", "DSBENEFICIO", "QTDEBENEFICIO",
                                "DTINIVALBENECONS", "DTFIMVALBENECONS"}) {
        EXPECT_TRUE(q.fieldByName(benefit).isNull()) << benefit;
    }
    EXPECT_EQ(q.fieldByName("CDIDCONSUMID").asString(), "0000000456");
    EXPECT_EQ(q.fieldByName("NMCONSUMIDOR").asString(), "Bruno");
}

TEST_P(LoyaltyCardTest, MecanicaBeneGivesNoRowWithoutAMatchingConsumerOfTheClient) {
    // 789 is no one's card, and C3 has no consumers at all.
    EXPECT_TRUE(mecanica("C1", "789").isEmpty());
    EXPECT_TRUE(mecanica("C3", "123").isEmpty());
}

// The card argument: the card number left-padded with zeros to 10 characters (a longer
// argument keeps its last 10), the consumer code, or the CPF.
TEST_P(LoyaltyCardTest, CardArgumentFindsTheConsumerByCardCodeOrCpf) {
    struct Case {
        std::string argument;
        std::vector<std::string> holders;
    };
    // "123" and "0123" are padded to "0000000123". "990000000123" keeps its last ten characters,
    // "0000000123". "1230" becomes "0000001230", which no one holds. An empty argument finds
    // nobody.
    const Case cases[] = {
        {"123", {"Ana"}},
        {"0000000123", {"Ana"}},
        {"990000000123", {"Ana"}},  // last 10 characters
        {"1230", {}},
        {"0123", {"Ana"}},
        {"A", {"Ana"}},            // consumer code
        {"52998224725", {"Ana"}},  // CPF
        {"456", {"Bruno"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Query q = mecanica("C1", c.argument);
        auto names = column(q, "NMCONSUMIDOR");
        // A has three benefit rows, so the repeated adjacent names are collapsed to one before
        // comparing.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        EXPECT_EQ(names, c.holders) << "'" << c.argument << "'";
    }
}

TEST_P(LoyaltyCardTest, ValValidadeCartaoGivesTheLatestEndOfTheClientsBenefits) {
    // The latest end among 1 March, 30 June 18:00 and NULL is 30 June 18:00. C2's 2027 row is left
    // out because it belongs to another client.
    Query q = opened("adqValValidadeCartao", {{"P_CDCLIENTE", "C1"s}, {"P_CDIDCONSUMID", "123"s}});
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("DTFIMVALBENECONS").asDateTime(), at(2026, 6, 30, 18));

    Query none =
        opened("adqValValidadeCartao", {{"P_CDCLIENTE", "C1"s}, {"P_CDIDCONSUMID", "456"s}});
    // Without benefits there is still one row, whose end date is NULL.
    ASSERT_EQ(none.recordCount(), 1);
    EXPECT_TRUE(none.fieldByName("DTFIMVALBENECONS").isNull());
}

// A campaign whose benefits must be activated within 30 days of the consumer's creation.
TEST_P(CatalogueTest, ValAtivCartaoFindsCardsStillWaitingInsideTheirActivationPeriod) {
    // With a 30-day period: INSIDE, created 10 days ago, is still waiting; EXPIRED, created 40
    // days ago, is not. UNDATED has no creation date and counts as waiting. ACTIVE is already
    // activated.
    run("INSERT INTO BENEFICIOKVO (NRSEQBENEFICIO, DSBENEFICIO) VALUES (1, 'Café');"
        "INSERT INTO BENEFICIOCAMP (CDCAMPANHA, NRSEQBENEFICIO, NRSEQPRODCAMP, "
        "NRDIASVALBENECAMP) VALUES ('CP', 1, 1, 30);"
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, DTCRIACONS, "
        "DTATIVACAO) VALUES "
        "('C1', 'INSIDE', '0000000321', " +
        daysAgo(10) +
        ", NULL),"
        "('C1', 'EXPIRED', NULL, " +
        daysAgo(40) +
        ", NULL),"
        "('C1', 'UNDATED', NULL, NULL, NULL),"
        "('C1', 'ACTIVE', NULL, " +
        daysAgo(10) + ", " + daysAgo(5) +
        ");"
        "INSERT INTO MOVBENEFICIOCTR (CDCLIENTE, CDCONSUMIDOR, CDCAMPANHA, NRSEQBENEFICIO, "
        "NRSEQPRODCAMP) VALUES ('C1', 'INSIDE', 'CP', 1, 1), ('C1', 'EXPIRED', 'CP', 1, 1), "
        "('C1', 'UNDATED', 'CP', 1, 1), ('C1', 'ACTIVE', 'CP', 1, 1)");
    struct Case {
        std::string cliente, card;
        bool waiting;
    };
    // "321" is padded to INSIDE's card 0000000321. Client C2 has no such consumer.
    const Case cases[] = {
        {"C1", "INSIDE", true},  {"C1", "321", true},     {"C1", "EXPIRED", false},
        {"C1", "UNDATED", true}, {"C1", "ACTIVE", false}, {"C2", "INSIDE", false},
    };
    for (const auto& c : cases) {
        Query q =
            opened("adqValAtivCartao", {{"P_CDCLIENTE", c.cliente}, {"P_CDIDCONSUMID", c.card}});
        EXPECT_EQ(!q.isEmpty(), c.waiting) << c.cliente << "/" << c.card;
    }
}

// --- Fingerprint templates ----------------------------------------------------------------

TEST_P(CatalogueTest, PesqDigitalListsEveryTemplateUnderTheConsumersCode) {
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, DIGICONSUMIDOR, "
        "DIGICONSUMIDOR2) VALUES "
        "('C1', 'A', 'ID1', 'T1', 'T2'),"   // both templates: two rows
        "('C2', 'A2', 'ID1', 'T1', NULL),"  // the same code and template again: listed once
        "('C1', 'B', NULL, 'T3', NULL),"    // no badge: listed under its consumer code
        "('C1', 'C', 'ID3', 'T4', 'T4'),"   // equal templates: one row
        "('C1', 'D', 'ID4', NULL, NULL),"
        "('C1', 'E', NULL, NULL, 'T5')");
    // A query without parameters that lists templates across all clients.
    Query q = opened("adqPesqDigital", {});
    EXPECT_THAT(fieldNames(q), ElementsAre("CDIDCONSUMID", "DIGICONSUMIDOR"));
    EXPECT_THAT(rows(q, {"CDIDCONSUMID", "DIGICONSUMIDOR"}),
                UnorderedElementsAre(Row{"ID1", "T1"}, Row{"ID1", "T2"}, Row{"B", "T3"},
                                     Row{"ID3", "T4"}, Row{"E", "T5"}));
}

TEST_P(CatalogueTest, CadBiometriaGivesAtMostOneRow) {
    // An empty table gives no row.
    EXPECT_TRUE(opened("adqCadBiometria", {}).isEmpty());
    run("INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR) "
        "VALUES ('1', '0001', '001', '01', 'A'), ('2', '0001', '001', '01', 'B'), "
        "('3', '0002', '001', '01', 'C')");
    Query q = opened("adqCadBiometria", {});
    // Exactly one row, but which of the three is not fixed.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_THAT(q.fieldByName("CDCONSUMIDOR").asString(), ::testing::AnyOf("A", "B", "C"));
}

// The register the list queries are made for: branch 0001, register 001, store 01.
const Params thisRegister = {{"CDFILIAL", "0001"s}, {"CDCAIXA", "001"s}, {"CDLOJA", "01"s}};

TEST_P(CatalogueTest, PesqDigitalBioListsFirstTemplatesNotYetSentToThisRegister) {
    // A was sent to this register and is left out. B was sent only to register 002, so it is
    // listed. C has no badge and is listed with an empty one. D has only a second template. C2's A
    // is left out because its code matches a sent one. The registration with a NULL consumer must
    // not hide anyone.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, DIGICONSUMIDOR, "
        "DIGICONSUMIDOR2) VALUES "
        "('C1', 'A', 'IDA', 'TA', NULL), ('C1', 'B', 'IDB', 'TB', NULL),"
        "('C1', 'C', NULL, 'TC', NULL), ('C1', 'D', 'IDD', NULL, 'TD2'),"
        "('C2', 'A', 'IDA2', 'TA2', NULL);"  // the same code as a sent one: matched by code
        "INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR) "
        "VALUES ('1', '0001', '001', '01', 'A'), ('2', '0001', '002', '01', 'B'), "
        "('3', '0001', '001', '01', NULL)");
    Query q = opened("adqPesqDigitalBio", thisRegister);
    EXPECT_THAT(fieldNames(q), ElementsAre("CDIDCONSUMID", "CDCONSUMIDOR", "DIGICONSUMIDOR"));
    EXPECT_THAT(rows(q, {"CDIDCONSUMID", "CDCONSUMIDOR", "DIGICONSUMIDOR"}),
                UnorderedElementsAre(Row{"IDB", "B", "TB"}, Row{"", "C", "TC"}));
}

TEST_P(CatalogueTest, PesqDigitalAtuListsConsumersChangedSinceTheirTemplateWasSent) {
    // CHANGED was changed at 10:00, after being sent at 09:00. SENT was sent after its change.
    // UNDATED has both dates NULL and is listed. ELSEWHERE was sent only to register 002. FRACTION
    // is half a second later and is listed. SAMEDAY's date-only change equals midnight and is not
    // later.
    run("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, DIGICONSUMIDOR, "
        "DTULTATUCSUM) VALUES "
        "('C1', 'CHANGED', 'ID1', 'T1', '2026-03-02 10:00:00'),"
        "('C1', 'SENT', 'ID2', 'T2', '2026-03-02 10:00:00'),"
        "('C1', 'UNDATED', 'ID3', 'T3', NULL),"
        "('C1', 'ELSEWHERE', 'ID4', 'T4', '2026-03-02 10:00:00'),"
        "('C1', 'FRACTION', 'ID5', 'T5', '2026-03-02 10:00:00.5'),"
        "('C1', 'SAMEDAY', 'ID6', 'T6', '2026-03-02');"
        "INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR, "
        "DTULTATUCADBIO) VALUES "
        "('1', '0001', '001', '01', 'CHANGED', '2026-03-02 09:00:00'),"
        "('2', '0001', '001', '01', 'SENT', '2026-03-02 11:00:00'),"
        "('3', '0001', '001', '01', 'UNDATED', NULL),"
        "('4', '0001', '002', '01', 'ELSEWHERE', '2026-03-02 09:00:00'),"
        "('5', '0001', '001', '01', 'FRACTION', '2026-03-02 10:00:00'),"
        "('6', '0001', '001', '01', 'SAMEDAY', '2026-03-02 00:00:00')");
    Query q = opened("adqPesqDigitalAtu", thisRegister);
    EXPECT_THAT(fieldNames(q), ElementsAre("CDIDCONSUMID", "CDCONSUMIDOR", "DIGICONSUMIDOR"));
    EXPECT_THAT(rows(q, {"CDIDCONSUMID", "CDCONSUMIDOR", "DIGICONSUMIDOR"}),
                UnorderedElementsAre(Row{"ID1", "CHANGED", "T1"}, Row{"ID3", "UNDATED", "T3"},
                                     Row{"ID5", "FRACTION", "T5"}));
}

TEST_P(CatalogueTest, InsAndUpdCadBiometriaRecordWhenATemplateWasSent) {
    // A registration at this register, built on the shared register keys.
    Params registration = thisRegister;
    registration.emplace_back("CDCADBIOMETRIA", "42"s);
    registration.emplace_back("CDCONSUMIDOR", "A"s);
    registration.emplace_back("DTULTATUCADBIO", at(2026, 3, 2, 9, 30));
    EXPECT_EQ(executed("acmInsCadBiometria", registration), 1);
    // A second registration of A at register 002, which the update must leave alone.
    run("INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR, "
        "DTULTATUCADBIO) VALUES ('43', '0001', '002', '01', 'A', '2026-03-01 00:00:00')");

    Params update = thisRegister;
    update.emplace_back("CDCONSUMIDOR", "A"s);
    update.emplace_back("DTULTATUCADBIO", at(2026, 3, 3, 7, 15));
    // The update is keyed by register and consumer, so only row 42 changes.
    EXPECT_EQ(executed("acmUpdCadBiometria", update), 1);

    DataSet sent = central().db().connection().query(
        "SELECT CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR, DTULTATUCADBIO "
        "FROM CADBIOMETRIA ORDER BY CDCADBIOMETRIA",
        {});
    std::vector<Row> texts;
    std::vector<DateTime> dates;
    for (sent.first(); !sent.eof(); sent.next()) {
        texts.push_back({sent.fieldByName("CDCADBIOMETRIA").asString(),
                         sent.fieldByName("CDCAIXA").asString(),
                         sent.fieldByName("CDCONSUMIDOR").asString()});
        dates.push_back(sent.fieldByName("DTULTATUCADBIO").asDateTime());
    }
    // Ordered by registration code, so 42 comes before 43.
    EXPECT_THAT(texts, ElementsAre(Row{"42", "001", "A"}, Row{"43", "002", "A"}));
    // Row 42 now carries the updated date, and 43 keeps 1 March.
    EXPECT_THAT(dates, ElementsAre(at(2026, 3, 3, 7, 15), at(2026, 3, 1)));
}

// --- Failures -----------------------------------------------------------------------------

TEST_P(CatalogueTest, FailedOpenLeavesTheQueryClosedWithTheDatabasesMessage) {
    // A first open succeeds, so the failing one below starts from an active query.
    Query q = opened("qryClientePrin", {{"P_CDFILIAL", "0001"s}});
    EXPECT_TRUE(q.active());
    run("DROP TABLE PARAVEND");
    try {
        q.open();
        ADD_FAILURE() << "a dropped table was queried";
    } catch (const DataError& e) {
        std::string message = e.what();
        // Lowercased, because backends differ in the case they use for a table name in their
        // messages.
        std::transform(message.begin(), message.end(), message.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_THAT(message, ::testing::HasSubstr("paravend"));
    }
    // After the failed open the query is closed and no longer gives out fields.
    EXPECT_FALSE(q.active());
    EXPECT_THROW(q.fieldByName("CDCLIENTE"), DataError);
}

TEST_P(CatalogueTest, UnknownParameterIsRefusedBeforeRunning) {
    // The statement's parameter is P_CDFILIAL; P_FILIAL is refused and nothing is stored.
    Query q(central().db(), "qryClientePrin");
    EXPECT_THROW(q.setParam("P_FILIAL", "0001"s), DataError);
    EXPECT_TRUE(q.params().empty());
}

// Each fixture is instantiated once for every available backend.
INSTANTIATE_BACKENDS(CatalogueTest);
INSTANTIATE_BACKENDS(PasswordRulesTest);
INSTANTIATE_BACKENDS(LoyaltyCardTest);

}  // namespace
}  // namespace consumidor::db
