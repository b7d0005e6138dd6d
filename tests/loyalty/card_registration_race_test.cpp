// Two tills registering the same loyalty card at once with different CPFs, on a PostgreSQL
// server: their rows would differ in consumer code, so only the card's lock keeps the second
// from inserting. The other till holds the card with its row written but not yet committed;
// the form's registration must wait for it, then find the card taken.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/StatementText.h"
#include "support/CentralDatabase.h"
#include "support/Doubles.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;

const std::string kCard = "0000000117";

const std::string kOtherTillsRow =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE, NRCPFRESPCON) VALUES ('000001',"
    " '000000011752998867027', '0000000117', 'Outro Caixa', '1', 'C', '01', 'FIDELIDADE',"
    " '52998867027')";

class CardRegistrationRace : public test::FormFixture {
protected:
    void SetUp() override {
        const char* server = std::getenv("CONSUMIDOR_TEST_POSTGRES");
        if (server == nullptr || *server == '\0') {
            GTEST_SKIP() << "CONSUMIDOR_TEST_POSTGRES is not set";
        }
        central_ = test::makePostgresCentral(server);
        central_->run(test::testDataText("identification.sql"));
        central_->run(test::testDataText("loyalty.sql"));
        central_->run(
            "INSERT INTO PARAMGERAL (CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD) "
            "VALUES ('000001', '01', 'FIDELIDADE')");
        makeDatabase = [this] {
            return std::make_unique<db::Database>(
                std::vector<std::shared_ptr<db::Driver>>{central_->driver()},
                [connection = central_->connectionString()] { return connection; });
        };
        params.IDCONSCAMPFIDEL = "S";
        params.DSDIRCAD = (home.path() / "cad").string() + "/";
        central = &fakeCentral;
    }

    std::unique_ptr<db::Connection> connectAsAnotherTill() {
        auto connection = central_->driver()->connect(central_->connectionString());
        connection->applySessionSettings();
        return connection;
    }

    // Whether some session waits for an advisory lock, as the form does while the other till
    // holds the card.
    bool someoneWaitsForTheCard(db::Connection& observer) {
        return observer
                   .query(
                       "SELECT COUNT(*) AS N FROM pg_locks WHERE locktype = 'advisory'"
                       " AND NOT granted",
                       {})
                   .fieldByName("N")
                   .asInteger() > 0;
    }

    long long rowsOfTheCard() {
        return central_->db()
            .connection()
            .query("SELECT COUNT(*) AS N FROM CONSUMIDOR WHERE CDIDCONSUMID = :C", {{"C", kCard}})
            .fieldByName("N")
            .asInteger();
    }

    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        for (const auto& r : ui->records()) {
            if (r.kind == "message") {
                lines.push_back(r.text);
            }
        }
        return lines;
    }

    std::unique_ptr<test::CentralDatabase> central_;
    test::FakeCentralServices fakeCentral;
};

TEST_F(CardRegistrationRace, TheSecondTillWaitsForTheFirstAndFindsTheCardTaken) {
    // The other till has tested the card free and written its row, not yet committed.
    auto otherTill = connectAsAnotherTill();
    otherTill->begin();
    otherTill->query(db::statement("adqTravaCartao").text(db::Dialect::PostgreSQL),
                     {{"P_CDIDCONSUMID", kCard}});
    ASSERT_TRUE(otherTill
                    ->query(db::statement("adqValCartaoBeneficio").text(db::Dialect::PostgreSQL),
                            {{"P_CDIDCONSUMID", kCard}})
                    .isEmpty());
    otherTill->execute(kOtherTillsRow, {});

    // It commits once the form waits for the card; should the form never wait, it commits
    // after a long grace so the test ends and shows the second row.
    std::thread commitWhenTheFormWaits([&] {
        auto observer = connectAsAnotherTill();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!someoneWaitsForTheCard(*observer) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        otherTill->commit();
    });

    start("click tcbCadCons\n+50 type " + kCard + "\n+50 key Enter\n+50 type 39053344705\n" +
          "+50 key Enter\n+50 click sbtcancelar\n");
    const test::CallResult r = call();
    commitWhenTheFormWaits.join();

    EXPECT_FALSE(r.result);
    EXPECT_THAT(notices(), ElementsAre("Cpf deve ser informado.",
                                       "Cartão já cadastrado na campanha de benefícios."));
    EXPECT_EQ(rowsOfTheCard(), 1);
}

}  // namespace
}  // namespace consumidor
