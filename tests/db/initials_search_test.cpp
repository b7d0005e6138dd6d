// The search by initials on every backend: names that start with the initials and
// identifiers, codes and CPFs that end with them, in any case and as typed text; each
// consumer once; the situation and client switches; and, on the embedded database, that the
// search reads the consumers through its indexes and never the whole consumer table.

#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "db/StatementText.h"
#include "support/CentralDatabase.h"

namespace consumidor::db {
namespace {

using ::testing::UnorderedElementsAreArray;

// Branch 0001 sells to clients 000001 and 000002; 000003 is barred there. Type 01 is shown
// in searches, 02 is hidden from them and 99 has no type row.
constexpr const char* kCentral = R"sql(
INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES
    ('000001', 'Metalúrgica Exemplo'), ('000002', 'Hospital Modelo'), ('000003', 'Vedada');
INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN) VALUES
    ('000001', '0001', 'S', 'S'), ('000002', '0001', 'S', 'N'), ('000003', '0001', 'N', 'N');
INSERT INTO TIPOCONS (CDTIPOCONS, NMTIPOCONS, IDDESABPESQCON) VALUES
    ('01', 'Funcionário', 'N'), ('02', 'Visitante', 'S');
INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, NRCPFRESPCON,
    IDSITCONSUMI, CDTIPOCONS) VALUES
    ('000001', 'MAT001', '0000004711', 'Ana Souza', '52998224725', '1', '01'),
    ('000001', 'MAT002', 'BADGE-RU', 'Rui Costa', NULL, '1', '01'),
    ('000001', 'XY-12', '77', 'Marta Lins', NULL, '2', '01'),
    ('000001', 'MAT004', 'AB_1', '%Promo Teste', NULL, '1', '01'),
    ('000002', 'MAT005', 'X-ÇÃ', 'Ágata Reis', '11144477735', '1', '01'),
    ('000002', 'MAT006', 'AB91', 'Bia Nunes', NULL, '1', '01'),
    ('000002', 'MAT007', NULL, NULL, '00000004711', '1', '01'),
    ('000002', 'mat011', 'zz', 'Zé Último', NULL, '1', '01'),
    ('000001', 'MAT008', '9998', 'Carla Oculta', NULL, '1', '02'),
    ('000001', 'MAT009', '9997', 'Caio Semtipo', NULL, '1', '99'),
    ('000003', 'MAT010', '9996', 'Ana Vedada', NULL, '1', '01')
)sql";

const std::string kAna = "000001/MAT001";
const std::string kRui = "000001/MAT002";    // name starts and identifier ends with RU
const std::string kMarta = "000001/XY-12";   // inactive
const std::string kPromo = "000001/MAT004";  // '%' and '_' in name and identifier
const std::string kAgata = "000002/MAT005";  // accents in name and identifier
const std::string kBia = "000002/MAT006";
const std::string kNoName = "000002/MAT007";  // no name, no identifier
const std::string kZe = "000002/mat011";      // code and identifier in small letters

using Keys = std::vector<std::string>;

// Initials as typed, the situation filter, the chosen client (none: every client) and the
// consumers the search must return, in any order and each once.
struct InitialsCase {
    std::string initials;
    std::string situation;
    std::string client;
    Keys expected;
};

// The consumers found, as "CDCLIENTE/CDCONSUMIDOR", bound as the search binds them.
Keys found(test::CentralDatabase& central, const InitialsCase& c) {
    Query q(central.db(), "adqConsIniciais");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.setParam("P_CDCONSUMIDOR", c.initials);
    q.setParam("P_IDSITCONSUMI", c.situation);
    q.setParam("P_CDCLIENTE", c.client);
    q.setParam("P_TCDCLIENTE", std::string(c.client.empty() ? "T" : ""));
    q.open();
    Keys keys;
    for (q.first(); !q.eof(); q.next()) {
        keys.push_back(q.fieldByName("CDCLIENTE").asString() + "/" +
                       q.fieldByName("CDCONSUMIDOR").asString());
    }
    return keys;
}

void expectFinds(test::CentralDatabase& central, const std::vector<InitialsCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_THAT(found(central, c), UnorderedElementsAreArray(c.expected))
            << "initials '" << c.initials << "' situation " << c.situation << " client '"
            << c.client << "'";
    }
}

class InitialsSearchTest : public test::BackendTest {
protected:
    void SetUp() override { central().run(kCentral); }

    Keys found(const InitialsCase& c) { return db::found(central(), c); }
    void expectFinds(const std::vector<InitialsCase>& cases) { db::expectFinds(central(), cases); }
};

TEST_P(InitialsSearchTest, NameStartsOrCodeEndsInAnyCase) {
    expectFinds({
        {"an", "T", "", {kAna}},
        {"ANA S", "T", "", {kAna}},
        {"ana souza", "T", "", {kAna}},
        {"ana souza ", "T", "", {}},
        {"souza", "T", "", {}},
        {"4711", "T", "", {kAna, kNoName}},
        {"mat001", "T", "", {kAna}},
        {"at011", "T", "", {kZe}},
        {"735", "T", "", {kAgata}},
        {"12", "T", "", {kMarta}},
        {"XY", "T", "", {}},
        {"00000000000000000000004711", "T", "", {}},
        {"Ág", "T", "", {kAgata}},
        {"ÇÃ", "T", "", {kAgata}},
        {"Ã", "T", "", {kAgata}},
        {"nenhum", "T", "", {}},
    });
}

// A consumer found by its name and by its identifier is one row.
TEST_P(InitialsSearchTest, ConsumerMatchingSeveralWaysComesOnce) {
    expectFinds({
        {"ru", "T", "", {kRui}},
        {"z", "T", "", {kZe}},
    });
}

TEST_P(InitialsSearchTest, PercentAndUnderscoreMatchOnlyThemselves) {
    expectFinds({
        {"%", "T", "", {kPromo}},
        {"_1", "T", "", {kPromo}},
        {"%1", "T", "", {}},
        {"a%", "T", "", {}},
        {"_", "T", "", {}},
    });
}

// Every text starts and ends with the empty text.
TEST_P(InitialsSearchTest, EmptyInitialsFindEverySearchableConsumer) {
    expectFinds({{"", "T", "", {kAna, kRui, kMarta, kPromo, kAgata, kBia, kNoName, kZe}}});
}

TEST_P(InitialsSearchTest, SituationAndClientSwitchesFilter) {
    expectFinds({
        {"12", "1", "", {}},
        {"12", "2", "", {kMarta}},
        {"1", "T", "", {kAna, kPromo, kBia, kNoName, kZe}},
        {"1", "T", "000001", {kAna, kPromo}},
        {"1", "T", "000002", {kBia, kNoName, kZe}},
        {"1", "T", "000003", {}},
    });
}

TEST_P(InitialsSearchTest, HiddenTypesMissingTypesAndBarredClientsNeverShow) {
    expectFinds({
        {"ca", "T", "", {}},
        {"8", "T", "", {}},
        {"9", "T", "", {}},
        {"ana v", "T", "", {}},
        {"96", "T", "", {}},
    });
}

// The initials text is compared character by character from the end: reverse() keeps
// multi-byte characters whole on every backend.
TEST_P(InitialsSearchTest, ReverseKeepsCharactersWhole) {
    DataSet reversed = central().db().connection().query(
        "SELECT reverse('Ação 100%') AS R, reverse('') AS E, reverse(NULL) AS N", {});
    EXPECT_EQ(reversed.fieldByName("R").asString(), "%001 oãçA");
    EXPECT_EQ(reversed.fieldByName("E").asString(), "");
    EXPECT_TRUE(reversed.fieldByName("N").isNull());
}

// Without statistics, as on a database nobody analysed, the search still reads the consumers
// through the ranges of its four indexes only, then each consumer's client and type by key.
TEST_P(InitialsSearchTest, ReadsConsumersThroughItsIndexesOnly) {
    if (central().dialect() != Dialect::SQLite) {
        GTEST_SKIP() << "query plans are checked on the embedded database";
    }
    DataSet plan = central().db().connection().query(
        "EXPLAIN QUERY PLAN " + statement("adqConsIniciais").text(Dialect::SQLite), {});
    std::vector<std::string> consumerSteps;
    for (plan.first(); !plan.eof(); plan.next()) {
        const std::string step = plan.fieldByName("detail").asString();
        if (step.find(" CONSUMIDOR ") != std::string::npos) {
            consumerSteps.push_back(step);
        }
    }
    const std::string range = " (<expr>>? AND <expr><?)";
    EXPECT_THAT(consumerSteps,
                UnorderedElementsAreArray({
                    "SEARCH CONSUMIDOR USING INDEX IX_CONSUMIDOR_NMCONSUMIDOR_START" + range,
                    "SEARCH CONSUMIDOR USING INDEX IX_CONSUMIDOR_CDIDCONSUMID_END" + range,
                    "SEARCH CONSUMIDOR USING INDEX IX_CONSUMIDOR_CDCONSUMIDOR_END" + range,
                    "SEARCH CONSUMIDOR USING INDEX IX_CONSUMIDOR_NRCPFRESPCON_END" + range,
                }));
}

INSTANTIATE_BACKENDS(InitialsSearchTest);

// A PostgreSQL database in a one-byte encoding bounds the ranges with its own highest
// character: the same initials find the same consumers as on a UTF8 database.
TEST(InitialsSearchOnLatin1, FindsWhatAUtf8DatabaseFinds) {
    const char* server = std::getenv("CONSUMIDOR_TEST_POSTGRES_LATIN1");
    if (server == nullptr) {
        GTEST_SKIP() << "no LATIN1 PostgreSQL database (CONSUMIDOR_TEST_POSTGRES_LATIN1)";
    }
    const auto central = test::makePostgresCentral(server);
    central->run(kCentral);
    expectFinds(*central, {
                              {"an", "T", "", {kAna}},
                              {"ANA S", "T", "", {kAna}},
                              {"4711", "T", "", {kAna, kNoName}},
                              {"Ág", "T", "", {kAgata}},
                              {"ÇÃ", "T", "", {kAgata}},
                              {"XY", "T", "", {}},
                          });
}

// A server in a multibyte encoding other than UTF8 is refused when connecting, by name.
TEST(InitialsSearchOnEucJp, TheEncodingIsRefusedWithAClearError) {
    const char* server = std::getenv("CONSUMIDOR_TEST_POSTGRES_EUC_JP");
    if (server == nullptr) {
        GTEST_SKIP() << "no EUC_JP PostgreSQL database (CONSUMIDOR_TEST_POSTGRES_EUC_JP)";
    }
    try {
        test::makePostgresCentral(server)->db().connection();
        FAIL() << "the connection was accepted";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("EUC_JP"));
    }
}

}  // namespace
}  // namespace consumidor::db
