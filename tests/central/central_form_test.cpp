// The whole form with the reference central server over TLS: a consumer known only at the
// central server is brought into the till's database and accepted, and the password of a
// consumer whose type asks for one is read from the central server at sale; with the server
// down each says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CentralServerFixture.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/central/HttpsCentralServices.h"
#include "support/FormFixture.h"

namespace consumidor {
namespace {

using platform::central::HttpsCentralServices;
using ::testing::ElementsAre;

// The till's client of the central server is made with the till's database, which the
// fixture makes when the till starts.
class LateCentral : public platform::CentralServices {
public:
    std::unique_ptr<HttpsCentralServices> client;
    std::optional<std::string> readPassword(const platform::CentralConsumer& c) override {
        return client->readPassword(c);
    }
    bool updatePassword(const platform::CentralConsumer& c, const std::string& s) override {
        return client->updatePassword(c, s);
    }
    std::optional<platform::OnlineConsultationResult> consultConsumer(
        const platform::OnlineConsultation& r) override {
        return client->consultConsumer(r);
    }
    std::string runMethod(const std::string& m, const std::string& module, const std::string& a,
                          const std::string& b) override {
        return client->runMethod(m, module, a, b);
    }
};

const std::string kDora =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS) VALUES ('000001', '000000000000000000321', '321', 'Dora Senha', '1', '03');";

class CentralFormTest : public test::FormFixture {
protected:
    CentralFormTest() : server(home.path() / "central", kOttoAndDora()) {
        sql(test::testDataText("identification.sql"));
        sql(kDora);
        makeDatabase = [this] {
            auto tillDatabase = std::make_unique<db::Database>(
                std::vector<std::shared_ptr<db::Driver>>{std::make_shared<db::SqliteDriver>()},
                [this] { return "sqlite:" + databaseFile(); });
            late.client = std::make_unique<HttpsCentralServices>(
                server.curl, *tillDatabase,
                platform::central::CentralSettings{.address = server.server->url(),
                                                   .token = test::kCentralToken});
            return tillDatabase;
        };
        central = &late;
    }

    std::string kOttoAndDora() const {
        return std::string(test::kOttoAtTheCentral) + kDora +
               "UPDATE CONSUMIDOR SET CDSENHACONS = '" + scrambler.scramble("4321") +
               "' WHERE CDCONSUMIDOR = '000000000000000000321';";
    }

    test::CentralServerFixture server;
    LateCentral late;
};

TEST_F(CentralFormTest, ConsumerKnownOnlyCentrallyIsBroughtInAndAccepted) {
    params.IDUTICONSONLINE = "S";
    params.CDURLCONSONLINE = server.server->url();
    start("type 8888\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000008888");
    EXPECT_EQ(r.output(6), "Otto Online");
    EXPECT_THAT(shown(), ::testing::IsEmpty());
}

TEST_F(CentralFormTest, CentralDownIsReportedAndNobodyAccepted) {
    params.IDUTICONSONLINE = "S";
    params.CDURLCONSONLINE = server.server->url();
    server.server->stop();
    start("type 8888\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().front(), "message: " + messages.Msg("FALHA_CONEXAO_SRV"));
}

TEST_F(CentralFormTest, PasswordIsReadFromTheCentralAtSale) {
    params.IDSENCONSCENTRAL = "S";
    start("type 321\nkey Enter\nanswer text 4321");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(6), "Dora Senha");
}

TEST_F(CentralFormTest, PasswordWithTheCentralDownStopsTheSale) {
    params.IDSENCONSCENTRAL = "S";
    server.server->stop();
    start("type 321\nkey Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(shown(), ElementsAre("message: SenhaConsCentral_ERRO"));
}

}  // namespace
}  // namespace consumidor
