// The badge lookup service through the whole form over real TLS: a badge the database does
// not know is asked for at a double of the service, and its answer finds, updates or
// registers the holder, or is refused with the notice each answer deserves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "BadgeServiceFixture.h"
#include "db/sqlite/SqliteConnection.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kRita = "000000000000000000345";

// A holder answer as the service sends it; the person type is a bare number.
std::string holder(const std::string& tipoPessoa = "1", const std::string& nome = "\"ANA\"") {
    return "{\"response_code\":200,\"empresa\":\"12\",\"matricula\":\"0000345\",\"tipoPessoa\":" +
           tipoPessoa + ",\"nome\":" + nome + ",\"numeroFisico\":\"000987\"}";
}

class BadgeLookupTest : public test::BadgeServiceFixture {
protected:
    BadgeLookupTest() {
        sql("UPDATE PARAVEND SET IDUTLAPICRACHA = 'S', CDAPIKEYCRACHA = 'k-123',"
            " CDURLAPICRACHA = '" +
            server.url("/badges") + "';");
    }

    // Rita is registered under her registration number, with the badge number given.
    void registerRita(const std::string& badge) {
        sql("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR,"
            " IDSITCONSUMI, CDTIPOCONS, CDCCUSCLIE) VALUES ('000001', '" +
            std::string(kRita) + "', '" + badge + "', 'Rita Reis', '1', '01', 'ADM');");
    }

    // The one value of a query whose one column is named V.
    std::string column(const std::string& select) {
        auto rows = db::SqliteConnection(databaseFile()).query(select, {});
        return rows.isEmpty() ? "<none>" : rows.fieldByName("V").asString();
    }

    test::CallResult enter(const std::string& code, const std::string& answers = "") {
        start("type \"" + code + "\"\n+10 key Enter\n" + answers);
        return call();
    }
};

TEST_F(BadgeLookupTest, HolderFoundByRegistrationGetsThePhysicalBadge) {
    registerRita("OLD1");
    answerWith(200, holder());
    const test::CallResult r = enter("CR987");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kRita);
    EXPECT_EQ(r.output(6), "Rita Reis");
    EXPECT_THAT(shown(), ::testing::IsEmpty());
    EXPECT_EQ(column("SELECT CDIDCONSUMID || '/' || IDATUCONSUMI AS V FROM CONSUMIDOR WHERE "
                     "CDCONSUMIDOR = '000000000000000000345'"),
              "000987/A");
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].method, "GET");
    EXPECT_EQ(requests()[0].path, "/badges/CR987");
    EXPECT_EQ(requests()[0].headerValue, "k-123");
}

TEST_F(BadgeLookupTest, BadgeAlreadyMatchingIsNotWrittenAgain) {
    registerRita("000987");
    answerWith(200, holder());
    const test::CallResult r = enter("CR987");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kRita);
    EXPECT_EQ(column("SELECT COALESCE(IDATUCONSUMI, 'untouched') AS V FROM CONSUMIDOR WHERE "
                     "CDCONSUMIDOR = '000000000000000000345'"),
              "untouched");
}

// The code is one path segment whatever it holds (the code entry takes "/" and blanks); the
// base address gets its "/" once.
TEST_F(BadgeLookupTest, TheCodeCannotChangeTheRequestTarget) {
    for (const std::string& base : {server.url("/badges"), server.url("/badges/")}) {
        sql("UPDATE PARAVEND SET CDURLAPICRACHA = '" + base + "';");
        asked.clear();
        answerWith(400, "{\"response_code\":400}");
        enter("A/B C");
        ASSERT_EQ(requests().size(), 1u) << base;
        EXPECT_EQ(requests()[0].path, "/badges/A%2FB%20C") << base;
    }
}

// A holder not yet registered is offered for registration and inserted from the answer's
// fields, read by a JSON parser: an escaped quote, a comma and a blank after the colon keep
// the value the service sent.
TEST_F(BadgeLookupTest, UnregisteredHolderIsRegisteredFromTheAnswer) {
    answerWith(200, holder("1", " \"Ana \\\"Tuca\\\", Souza\""));
    const test::CallResult r = enter("CR987", "answer yes");
    EXPECT_FALSE(r.result);
    EXPECT_THAT(shown(), ElementsAre("question: Crachá não encontrado na base de dados. "
                                     "Deseja cadastrar?",
                                     "message: Crachá cadastrado. Faça a leitura do crachá "
                                     "novamente para realizar a venda."));
    EXPECT_EQ(column("SELECT NMCONSUMIDOR || '|' || CDIDCONSUMID || '|' || CDCONSUMIDOR AS V"
                     " FROM CONSUMIDOR WHERE CDIDCONSUMID = '000987'"),
              "Ana \"Tuca\", Souza|000987|000000000000120000345");
}

struct RefusalCase {
    std::string name;
    std::function<void(test::BadgeServiceFixture&)> script;
    std::string notice;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kErroApi =
    "message: Erro ao pesquisar crachá. Tente novamente ou utilize a pesquisa de consumidor.";

class BadgeLookupRefusal : public BadgeLookupTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

// Every answer but a holder of person type 1 ends the Enter with its notice, the entry
// cleared and nothing written.
TEST_P(BadgeLookupRefusal, EndsTheEnterWithItsNotice) {
    registerRita("OLD1");
    GetParam().script(*this);
    const test::CallResult r = enter("CR987");
    EXPECT_FALSE(r.result);
    EXPECT_THAT(shown(), ElementsAre(GetParam().notice));
    EXPECT_EQ(column("SELECT CDIDCONSUMID AS V FROM CONSUMIDOR WHERE CDCONSUMIDOR = "
                     "'000000000000000000345'"),
              "OLD1");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BadgeLookupRefusal,
    ::testing::Values(
        RefusalCase{"code_400", [](auto& f) { f.answerWith(400, "{\"response_code\":400}"); },
                    "message: Crachá inválido."},
        RefusalCase{"other_person_type", [](auto& f) { f.answerWith(200, holder("2")); },
                    "message: Crachá não pode ser utilizado para consumir no estabelecimento."},
        RefusalCase{"code_500", [](auto& f) { f.answerWith(500, "{\"response_code\":500}"); },
                    kErroApi},
        RefusalCase{"html_error_page",
                    [](auto& f) {
                        f.answerWith(502, "<html><body>Bad Gateway</body></html>", "text/html");
                    },
                    kErroApi},
        RefusalCase{"garbage_claiming_200",
                    [](auto& f) { f.answerWith(200, "\"response_code\":200,<<garbage"); },
                    kErroApi},
        RefusalCase{"invalid_utf8",
                    [](auto& f) { f.answerWith(200, holder("1", "\"AN\xff\xfe\"")); }, kErroApi},
        RefusalCase{"cut_mid_body",
                    [](auto& f) {
                        f.answer = [](const httplib::Request&, httplib::Response& a) {
                            a.set_content_provider(
                                500, "application/json",
                                [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                    sink.write("{\"response_code\":200,\"emp", 25);
                                    return false;
                                });
                        };
                    },
                    kErroApi},
        RefusalCase{"refused", [](auto& f) { f.server.stop(); }, kErroApi},
        RefusalCase{"certificate_not_trusted",
                    [](auto& f) {
                        // The double's self-signed certificate without its CA configured.
                        static platform::curl::CurlHttps untrusting({});
                        f.useHttps(untrusting);
                    },
                    kErroApi}),
    [](const auto& test) { return test.param.name; });

// A service that does not answer within the 10 s timeout is an error shortly after it.
TEST_F(BadgeLookupTest, SlowServiceIsAnErrorAfterTheTimeout) {
    answer = [this](const httplib::Request&, httplib::Response& a) {
        server.sleepUnlessStopping(std::chrono::seconds(30));
        a.set_content(holder(), "application/json");
    };
    const auto start = std::chrono::steady_clock::now();
    const test::CallResult r = enter("CR987");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.result);
    EXPECT_THAT(shown(), ElementsAre(kErroApi));
    EXPECT_GE(waited, std::chrono::seconds(9));
    EXPECT_LT(waited, std::chrono::seconds(20));
}

// The exchange is logged under Dados/logApiCracha without the key.
TEST_F(BadgeLookupTest, TheExchangeIsLoggedWithoutTheKey) {
    registerRita("000987");
    answerWith(200, holder());
    enter("CR987");
    const auto folder = home.path() / "Dados" / "logApiCracha";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::string log;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(f.path(), std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_THAT(log, HasSubstr("GET " + server.url("/badges/CR987") + " 200"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("k-123")));
}

// A certificate the till does not trust is refused and logged as a certificate error.
TEST_F(BadgeLookupTest, AnUntrustedCertificateIsLoggedAsSuch) {
    answerWith(200, holder());
    platform::curl::CurlHttps untrusting({});
    https = &untrusting;
    enter("CR987");
    EXPECT_TRUE(requests().empty());
    std::string log;
    for (const auto& f :
         std::filesystem::directory_iterator(home.path() / "Dados" / "logApiCracha")) {
        std::ifstream in(f.path(), std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_THAT(log, HasSubstr("/badges/CR987 ERRO certificate error"));
}

}  // namespace
}  // namespace consumidor
