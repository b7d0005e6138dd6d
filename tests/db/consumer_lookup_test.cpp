// The consumer lookups of the statement catalogue on every backend: which consumers each one
// may return, the switches, every code alternative, the result columns, and (on the embedded
// database) that the lookups of a typed code are served by indexes.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/Query.h"
#include "db/StatementText.h"
#include "support/CentralDatabase.h"

namespace consumidor::db {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// Branch 0001 sells to clients 000001 (main client) and C000002; client 000003 is barred
// there and sells at branch 0002 only. Type 01 is shown in searches, 02 is hidden from them
// and 99 has no type row.
constexpr const char* kCentral = R"sql(
INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial Norte');
INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE) VALUES
    ('000001', 'Metalúrgica Exemplo'), ('C000002', 'Hospital Modelo'), ('000003', 'Vedada');
INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN) VALUES
    ('000001', '0001', 'S', 'S'), ('C000002', '0001', 'S', 'N'), ('000003', '0001', 'N', 'N'),
    ('000003', '0002', 'S', 'S');
INSERT INTO TIPOCONS (CDTIPOCONS, NMTIPOCONS, IDDESABPESQCON) VALUES
    ('01', 'Funcionário', 'N'), ('02', 'Visitante', 'S');
INSERT INTO TIPOCONSCLI (CDCLIENTE, CDTIPOCONS, IDUTSUBTCCLI, VRPESUBTCCLI) VALUES
    ('000001', '01', 'S', 25.0);
INSERT INTO PARAVEND (CDFILIAL, IDZEROESQPESQCONS) VALUES ('0001', 'S');
INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, CDEXCONSUMID, NMCONSUMIDOR,
    NRCPFRESPCON, NRRGCONSUMID, IDSITCONSUMI, CDTIPOCONS, NRTELECONS, NRTELE2CONS,
    NRCELULARCONS, DTNASCCONS) VALUES
    ('000001', 'MAT001', '0000004711', 'EXT-1', 'Ana Souza', '52998224725', 'mg-12.345', '1',
     '01', '1133334444', '1144445555', '11999990000', '1990-05-17 00:00:00'),
    ('000001', 'MAT002', '00123', NULL, 'Bruno Lima', NULL, NULL, '2', '01', NULL, NULL, NULL,
     NULL),
    ('000001', 'MAT003', '777', NULL, 'Carla Visitante', NULL, NULL, '1', '02', NULL, NULL,
     NULL, NULL),
    ('000001', 'MAT004', '888', NULL, 'Davi Semtipo', NULL, NULL, '1', '99', NULL, NULL, NULL,
     NULL),
    ('C000002', 'MAT001', '4711', NULL, 'Elisa Ramos', NULL, NULL, '1', '01', NULL, NULL, NULL,
     NULL),
    ('C000002', '000000000000420012345', '9001', NULL, 'Fabio Crachá', NULL, NULL, '1', '01',
     NULL, NULL, NULL, NULL),
    ('C000002', 'MAT007', 'it''s 100%
çã', NULL, 'Gil Aspas', NULL, NULL, '1', '01', NULL, NULL, NULL, NULL),
    ('000003', 'MAT008', '0000004711', NULL, 'Hugo Vedado', NULL, NULL, '1', '01', NULL, NULL,
     NULL, NULL)
)sql";

const std::string kAna = "000001/MAT001";
const std::string kBruno = "000001/MAT002";  // inactive
const std::string kCarla = "000001/MAT003";  // hidden type
const std::string kDavi = "000001/MAT004";   // no type row
const std::string kElisa = "C000002/MAT001";
const std::string kFabio = "C000002/000000000000420012345";
const std::string kGil = "C000002/MAT007";

using Bindings = std::map<std::string, std::string>;
using Keys = std::vector<std::string>;

// A lookup, its bindings and the consumers it must return, in any order.
struct LookupCase {
    std::string query;
    Bindings bindings;
    Keys expected;
};

// The bindings of code resolution at branch 0001: every situation, no client chosen.
Bindings standard(const std::string& code) {
    return {{"P_CDFILIAL", "0001"},  {"P_IDSITCONSUMI", "T"}, {"P_CDCONSUMIDOR", code},
            {"P_TCDCONSUMIDOR", ""}, {"P_CDCLIENTE", ""},     {"P_TCDCLIENTE", "T"},
            {"P_LEITORIDBIO", "N"}};
}

Bindings with(Bindings bindings, const Bindings& changes) {
    for (const auto& [name, value] : changes) {
        bindings[name] = value;
    }
    return bindings;
}

// Every consumer of the branch, whatever its code, situation or client.
const Bindings kEveryone = with(standard(""), {{"P_TCDCONSUMIDOR", "T"}});

class ConsumerLookupTest : public test::BackendTest {
protected:
    void SetUp() override { central().run(kCentral); }

    // Opens a lookup with those of the bindings its statement declares.
    void open(Query& q, const Bindings& bindings) {
        const auto declared = parameterNames(statement(q.name()).text(Dialect::MSSQL));
        for (const auto& [name, value] : bindings) {
            if (std::find(declared.begin(), declared.end(), name) != declared.end()) {
                q.setParam(name, value);
            }
        }
        q.open();
    }

    // The consumers a lookup returns, as "CDCLIENTE/CDCONSUMIDOR", in its order.
    Keys found(const std::string& name, const Bindings& bindings) {
        Query q(central().db(), name);
        open(q, bindings);
        Keys keys;
        for (q.first(); !q.eof(); q.next()) {
            keys.push_back(q.fieldByName("CDCLIENTE").asString() + "/" +
                           q.fieldByName("CDCONSUMIDOR").asString());
        }
        return keys;
    }

    void expectFinds(const std::vector<LookupCase>& cases) {
        for (const auto& c : cases) {
            std::string binds;
            for (const auto& [name, value] : c.bindings) {
                binds += " " + name + "='" + value + "'";
            }
            EXPECT_THAT(found(c.query, c.bindings), UnorderedElementsAreArray(c.expected))
                << c.query << binds;
        }
    }
};

// Searches leave out hidden types, consumers without a type row and (adqConsAt) inactive
// consumers; the validation lookups return them all; nobody returns a barred client's consumer.
TEST_P(ConsumerLookupTest, EachLookupReturnsTheConsumersItMay) {
    const Keys searchable = {kAna, kBruno, kElisa, kFabio, kGil};
    const Keys everyone = {kAna, kBruno, kCarla, kDavi, kElisa, kFabio, kGil};
    const std::vector<LookupCase> cases = {
        {"adqCons", kEveryone, searchable},
        {"adqConsAt", kEveryone, {kAna, kElisa, kFabio, kGil}},
        {"adqVdCons", kEveryone, everyone},
        {"adqVdConsCodE", kEveryone, everyone},
        {"adqVdConsTel", kEveryone, everyone},
        {"adqVdConsZero", kEveryone, everyone},
        {"adqConsumidorAux", kEveryone, everyone},
        {"adqConsumidorAux",
         with(kEveryone, {{"P_IDSITCONSUMI", "1"}}),
         {kAna, kCarla, kDavi, kElisa, kFabio, kGil}},
        {"adqVdCons", with(kEveryone, {{"P_CDFILIAL", "0002"}}), {"000003/MAT008"}},
    };
    expectFinds(cases);
}

TEST_P(ConsumerLookupTest, ConsumidorListsTheMainClientFirstThenByIdentifier) {
    EXPECT_THAT(found("adqConsumidor", {{"P_CDFILIAL", "0001"}}),
                ElementsAreArray({kAna, kBruno, kCarla, kDavi, kElisa, kFabio, kGil}));
}

TEST_P(ConsumerLookupTest, SwitchesFilterOrLetEveryonePass) {
    const Bindings clientC2 = {{"P_CDCLIENTE", "C000002"}, {"P_TCDCLIENTE", ""}};
    const std::vector<LookupCase> cases = {
        {"adqVdCons", standard("MAT001"), {kAna, kElisa}},
        {"adqVdCons", with(standard("MAT001"), clientC2), {kElisa}},
        {"adqVdCons", with(standard("MAT002"), {{"P_IDSITCONSUMI", "1"}}), {}},
        {"adqVdCons", with(standard("MAT002"), {{"P_IDSITCONSUMI", "2"}}), {kBruno}},
        {"adqVdCons", standard("MAT002"), {kBruno}},
        {"adqVdCons", standard("nenhum"), {}},
        {"adqVdCons",
         with(standard("nenhum"),
              {{"P_TCDCONSUMIDOR", "T"}, {"P_TCDCLIENTE", ""}, {"P_CDCLIENTE", "000001"}}),
         {kAna, kBruno, kCarla, kDavi}},
        {"adqVdConsTel",
         with(standard("nenhum"), {{"P_TCDCONSUMIDOR", "T"}, {"P_IDSITCONSUMI", "2"}}),
         {kBruno}},
        {"adqCons", with(standard("MAT001"), clientC2), {kElisa}},
        {"adqCons", standard("MAT002"), {kBruno}},
        {"adqConsAt", standard("MAT002"), {}},
        {"adqConsAt", standard("MAT001"), {kAna, kElisa}},
    };
    expectFinds(cases);
}

// The identifier, the identifier padded with zeros to 10 characters, the consumer code, the
// CPF and the identity document in any case; a code longer than 10 characters pads to
// nothing. Codes are bound, never spliced: quotes, percent signs, line breaks and accents
// match only themselves.
TEST_P(ConsumerLookupTest, VdConsMatchesEachAlternative) {
    const std::vector<LookupCase> cases = {
        {"adqVdCons", standard("0000004711"), {kAna}},
        {"adqVdCons", standard("4711"), {kAna, kElisa}},
        {"adqVdCons", standard("000000004711"), {}},
        {"adqVdCons", standard("MAT007"), {kGil}},
        {"adqVdCons", standard("52998224725"), {kAna}},
        {"adqVdCons", standard("MG-12.345"), {kAna}},
        {"adqVdCons", standard("EXT-1"), {}},
        {"adqVdCons", standard("it's 100%\nçã"), {kGil}},
        {"adqVdCons", standard("it's 100%"), {}},
        {"adqVdCons", standard("it''s 100%\nçã"), {}},
        {"adqVdCons", standard("%"), {}},
        {"adqVdConsCodE", standard("EXT-1"), {kAna}},
        {"adqVdConsCodE", standard("0000004711"), {}},
        {"adqVdConsTel", standard("1133334444"), {kAna}},
        {"adqVdConsTel", standard("1144445555"), {kAna}},
        {"adqVdConsTel", standard("11999990000"), {kAna}},
        {"adqVdConsTel", standard("MAT001"), {}},
    };
    expectFinds(cases);
}

// Leading zeros (and punctuation) are ignored on both sides, letters in any case, only where
// the branch asks for it or the fingerprint reader identified the consumer.
TEST_P(ConsumerLookupTest, VdConsZeroIgnoresLeadingZerosWhenAsked) {
    struct ZeroCase {
        const char* branchFlag;
        const char* reader;
        const char* code;
        Keys expected;
    };
    const ZeroCase cases[] = {
        {"S", "N", "000123", {kBruno}},  {"S", "N", "0123", {kBruno}},
        {"S", "N", "123", {kBruno}},     {"S", "N", "004711", {kAna, kElisa}},
        {"S", "N", "0mat002", {kBruno}}, {"S", "N", "1230", {}},
        {"S", "N", "000", {}},           {"S", "N", "", {}},
        {"N", "N", "123", {}},           {"N", "S", "123", {kBruno}},
    };
    for (const auto& c : cases) {
        central().run(std::string("UPDATE PARAVEND SET IDZEROESQPESQCONS = '") + c.branchFlag +
                      "'");
        EXPECT_THAT(found("adqVdConsZero", with(standard(c.code), {{"P_LEITORIDBIO", c.reader}})),
                    UnorderedElementsAreArray(c.expected))
            << c.code << " branch " << c.branchFlag << " reader " << c.reader;
    }
}

TEST_P(ConsumerLookupTest, ApiCrachaMatchesRegistrationCompanyAndRegistrationOrBadge) {
    auto badge = [](const char* registration, const char* companyAndRegistration,
                    const char* badgeNumber) {
        return with(standard(""), {{"P_MATRICULAAPI", registration},
                                   {"P_EMPMATRICULA", companyAndRegistration},
                                   {"P_CRACHAAPI", badgeNumber}});
    };
    const std::vector<LookupCase> cases = {
        {"adqConsApiCracha", badge("0012345", "-", "-"), {kFabio}},
        {"adqConsApiCracha", badge("-", "000000000000420012345", "-"), {kFabio}},
        {"adqConsApiCracha", badge("-", "-", "MAT001"), {kAna, kElisa}},
        {"adqConsApiCracha", badge("-", "-", "-"), {}},
        {"adqConsApiCracha", with(badge("-", "-", "MAT002"), {{"P_IDSITCONSUMI", "1"}}), {}},
        {"adqConsApiCracha",
         with(badge("-", "-", "MAT001"), {{"P_CDCLIENTE", "000001"}, {"P_TCDCLIENTE", ""}}),
         {kAna}},
    };
    expectFinds(cases);
}

// Names starting with the initials, identifiers, codes or CPFs ending with them, in any case,
// taken as typed text; hidden types and consumers without a type row never show.
TEST_P(ConsumerLookupTest, ConsIniciaisFindsNameStartsAndCodeEnds) {
    auto initials = [](const char* text, const char* situation = "T") {
        return with(standard(text), {{"P_IDSITCONSUMI", situation}});
    };
    const std::vector<LookupCase> cases = {
        {"adqConsIniciais", initials("an"), {kAna}},
        {"adqConsIniciais", initials("ANA S"), {kAna}},
        {"adqConsIniciais", initials("souza"), {}},
        {"adqConsIniciais", initials("711"), {kAna, kElisa}},
        {"adqConsIniciais", initials("t001"), {kAna, kElisa}},
        {"adqConsIniciais", initials("4725"), {kAna}},
        {"adqConsIniciais", initials("ca"), {}},
        {"adqConsIniciais", initials("da"), {}},
        {"adqConsIniciais", initials("br"), {kBruno}},
        {"adqConsIniciais", initials("br", "1"), {}},
        {"adqConsIniciais", initials("%"), {}},
        {"adqConsIniciais", initials("_"), {}},
    };
    expectFinds(cases);
}

const std::vector<std::string> kConsumerColumns = {
    "CDCLIENTE",       "CDCONSUMIDOR",  "NMCONSUMIDOR",   "VRLIMDEBCONS",    "IDSITCONSUMI",
    "CDTIPOCONS",      "CDCCUSCLIE",    "CDIDCONSUMID",   "VRAVIDEBCONS",    "CDEXCONSUMID",
    "IDVERSALDCON",    "IDCONSUMIDOR",  "CDVENDEDOR",     "VRMAXDEBCONS",    "VRLIMCREDCONS",
    "VRMAXCREDCONS",   "VRAVICREDCONS", "NRRGCONSUMID",   "NRCPFRESPCON",    "NRTELECONS",
    "NRTELE2CONS",     "IDTPVENDACONS", "IDIMPCPFCUPOM",  "IDCADCONFLIBCON", "DSENDECONS",
    "CDRESERVAPH",     "DTCHECKINPH",   "DTCHECKOUTPH",   "VRSUBSBASICO",    "DTNASCCONS",
    "DSCOMPLENDECONS", "NRCELULARCONS", "DSEMAILCONS",    "DSREFERENDECONS", "CDPAIS",
    "SGESTADO",        "NRCEPCONS",     "DSOBSHOSPEDEPH", "NMFANTCLIE",      "IDCLIENPRIN",
    "CDFILIAL",        "NMFILIAL"};

std::vector<std::string> columnsOf(const Query& q) {
    std::vector<std::string> names;
    for (const auto& field : q.fields()) {
        std::string name = field.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> plus(std::vector<std::string> columns,
                              const std::vector<std::string>& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// The validation lookups end with the fixed subsidy, the searches with the type block.
TEST_P(ConsumerLookupTest, ConsumerRowsHaveTheirColumnsInOrder) {
    Query vd(central().db(), "adqVdCons");
    open(vd, standard("MAT001"));
    ASSERT_TRUE(vd.locate("CDCLIENTE", std::string("000001")));
    EXPECT_THAT(columnsOf(vd),
                ElementsAreArray(plus(kConsumerColumns, {"IDUTSUBTCCLI", "VRPESUBTCCLI"})));
    EXPECT_EQ(vd.fieldByName("IDUTSUBTCCLI").asString(), "N");
    EXPECT_EQ(vd.fieldByName("VRPESUBTCCLI").asFloat(), 0.0);
    EXPECT_EQ(vd.fieldByName("NMFANTCLIE").asString(), "Metalúrgica Exemplo");
    EXPECT_EQ(vd.fieldByName("IDCLIENPRIN").asString(), "S");
    EXPECT_EQ(vd.fieldByName("CDFILIAL").asString(), "0001");
    EXPECT_EQ(vd.fieldByName("NMFILIAL").asString(), "Matriz");
    EXPECT_EQ(vd.fieldByName("DTNASCCONS").asString(), "17/05/1990");

    Query search(central().db(), "adqCons");
    open(search, standard("MAT001"));
    ASSERT_TRUE(search.locate("CDCLIENTE", std::string("000001")));
    EXPECT_THAT(
        columnsOf(search),
        ElementsAreArray(plus(kConsumerColumns, {"IDUTSUBTCCLI", "VRPESUBTCCLI", "NMTIPOCONS"})));
    EXPECT_EQ(search.fieldByName("IDUTSUBTCCLI").asString(), "S");
    EXPECT_EQ(search.fieldByName("VRPESUBTCCLI").asFloat(), 25.0);
    EXPECT_EQ(search.fieldByName("NMTIPOCONS").asString(), "Funcionário");
}

// The search list's statements return their full statement's consumers with the grid's
// columns and the key only; read a page at a time, with another lookup run between pages (as
// a list left open while the form works), they return the same rows as read whole; on
// PostgreSQL they come through a cursor of the server.
TEST_P(ConsumerLookupTest, ListStatementsReturnTheirSearchsRowsNarrowedAndPaged) {
    const std::vector<std::string> listColumns = {"CDCLIENTE",    "CDCONSUMIDOR", "NMCONSUMIDOR",
                                                  "CDIDCONSUMID", "NRCPFRESPCON", "NMFANTCLIE",
                                                  "CDFILIAL",     "NMFILIAL",     "NMTIPOCONS"};
    const Bindings initials = with(standard("a"), {{"P_IDSITCONSUMI", "T"}});
    const struct {
        const char* list;
        const char* full;
        Bindings bindings;
    } cases[] = {
        {"adqConsLista", "adqCons", kEveryone},
        {"adqConsLista", "adqCons",
         with(standard("MAT001"), {{"P_CDCLIENTE", "C000002"}, {"P_TCDCLIENTE", ""}})},
        {"adqConsAtLista", "adqConsAt", kEveryone},
        {"adqConsIniciaisLista", "adqConsIniciais", initials},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Query whole(central().db(), c.list);
        open(whole, c.bindings);
        EXPECT_THAT(columnsOf(whole), ElementsAreArray(listColumns));
        EXPECT_THAT(found(c.list, c.bindings),
                    UnorderedElementsAreArray(found(c.full, c.bindings)));

        Query paged(central().db(), c.list);
        const auto declared = parameterNames(statement(c.list).text(Dialect::MSSQL));
        for (const auto& [name, value] : c.bindings) {
            if (std::find(declared.begin(), declared.end(), name) != declared.end()) {
                paged.setParam(name, value);
            }
        }
        paged.openPaged(1);
        EXPECT_EQ(paged.recordCount(), std::min(1, whole.recordCount()));
        int pages = 1;
        while (!paged.allFetched()) {
            EXPECT_THAT(found("adqVdCons", standard("MAT001")), Not(::testing::IsEmpty()));
            paged.fetchMore(1);
            ++pages;
        }
        EXPECT_FALSE(paged.fetchMore(1));
        EXPECT_GE(pages, whole.recordCount());
        Keys keys;
        for (paged.first(); !paged.eof(); paged.next()) {
            keys.push_back(paged.fieldByName("CDCLIENTE").asString() + "/" +
                           paged.fieldByName("CDCONSUMIDOR").asString());
        }
        // The statements set no order: a server may read a cursor's rows in another one.
        EXPECT_THAT(keys, UnorderedElementsAreArray(found(c.list, c.bindings)));
    }
}

// With a code bound, the lookups of code resolution probe the indexes of the code's columns
// and then either reach each consumer by its key or check the client of the consumer the
// index gave against the branch by the client's key; they never read the consumer table
// through.
TEST_P(ConsumerLookupTest, CodeLookupsAreServedByIndexes) {
    if (central().dialect() != Dialect::SQLite) {
        GTEST_SKIP() << "query plans are checked on the embedded database";
    }
    const std::map<std::string, std::vector<std::string>> indexesOf = {
        {"adqVdCons",
         {"IX_CONSUMIDOR_CDIDCONSUMID", "IX_CONSUMIDOR_CDCONSUMIDOR", "IX_CONSUMIDOR_NRCPFRESPCON",
          "IX_CONSUMIDOR_NRRGCONSUMID"}},
        {"adqVdConsCodE", {"IX_CONSUMIDOR_CDEXCONSUMID"}},
        {"adqVdConsTel",
         {"IX_CONSUMIDOR_NRTELECONS", "IX_CONSUMIDOR_NRTELE2CONS", "IX_CONSUMIDOR_NRCELULARCONS"}},
        {"adqVdConsZero", {"IX_CONSUMIDOR_CDIDCONSUMID_ZERO", "IX_CONSUMIDOR_CDCONSUMIDOR_ZERO"}},
        {"adqConsApiCracha", {"IX_CONSUMIDOR_MATRICULA", "IX_CONSUMIDOR_CDCONSUMIDOR"}},
        {"adqCons", {"IX_CONSUMIDOR_CDCONSUMIDOR"}},
        {"adqConsAt", {"IX_CONSUMIDOR_CDCONSUMIDOR"}},
    };
    for (const auto& [name, indexes] : indexesOf) {
        DataSet plan = central().db().connection().query(
            "EXPLAIN QUERY PLAN " + statement(name).text(Dialect::SQLite), {});
        std::string steps;
        for (plan.first(); !plan.eof(); plan.next()) {
            steps += plan.fieldByName("detail").asString() + "\n";
        }
        EXPECT_THAT(steps, Not(HasSubstr("SCAN CONSUMIDOR"))) << name;
        EXPECT_THAT(steps, Not(HasSubstr("SCAN CODIGO"))) << name;
        EXPECT_THAT(steps, AnyOf(HasSubstr("(CDCLIENTE=? AND CDCONSUMIDOR=?)"),
                                 HasSubstr("(CDCLIENTE=? AND CDFILIAL=?)")))
            << name;
        for (const auto& index : indexes) {
            EXPECT_THAT(steps, HasSubstr(index)) << name;
        }
    }
}

INSTANTIATE_BACKENDS(ConsumerLookupTest);

}  // namespace
}  // namespace consumidor::db
