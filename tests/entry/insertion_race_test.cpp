// Two tills registering the same unknown code: the one whose insert comes second finds the
// code taken and shows the same notice as when its check finds it, on every backend.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/CentralDatabase.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;

// What another till does while the form's registration runs: called once, right after the
// form's check of the code, with the form's own connection.
struct Race {
    std::function<void(db::Connection& formConnection)> afterCheck;
    int checks = 0;
};

// The form's connection, letting the race in after the check of the code.
class RacingConnection : public db::Connection {
public:
    RacingConnection(std::unique_ptr<db::Connection> inner, Race& race)
        : inner_(std::move(inner)), race_(race) {}

    db::Dialect dialect() const override { return inner_->dialect(); }
    core::DataSet query(const std::string& sql, const db::Params& params) override {
        core::DataSet rows = inner_->query(sql, params);
        if (isCodeCheck(sql)) {
            ++race_.checks;
            if (race_.afterCheck) {
                std::exchange(race_.afterCheck, nullptr)(*inner_);
            }
        }
        return rows;
    }
    long long execute(const std::string& sql, const db::Params& params) override {
        return inner_->execute(sql, params);
    }
    void applySessionSettings() override { inner_->applySessionSettings(); }
    void begin() override { inner_->begin(); }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    bool broken() const override { return inner_->broken(); }

private:
    // The registration's check (adqPesqCons): the consumer code at the client, nothing else.
    static bool isCodeCheck(const std::string& sql) {
        return sql.find("SELECT CDCONSUMIDOR") != std::string::npos &&
               sql.find("FROM CONSUMIDOR") != std::string::npos &&
               sql.find("AND CDCONSUMIDOR = :P_CDCONSUMIDOR") != std::string::npos &&
               sql.find("JOIN") == std::string::npos;
    }

    std::unique_ptr<db::Connection> inner_;
    Race& race_;
};

class RacingDriver : public db::Driver {
public:
    RacingDriver(std::shared_ptr<db::Driver> inner, Race& race)
        : inner_(std::move(inner)), race_(race) {}
    bool accepts(std::string_view connectionString) const override {
        return inner_->accepts(connectionString);
    }
    std::unique_ptr<db::Connection> connect(const std::string& connectionString) override {
        return std::make_unique<RacingConnection>(inner_->connect(connectionString), race_);
    }

private:
    std::shared_ptr<db::Driver> inner_;
    Race& race_;
};

const std::string kOtherTillsRow =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE) VALUES ('000001', '000000000000000004242', '4242',"
    " 'Outro Caixa', '1', 'C', '01', 'ADM')";

class InsertionRace : public test::FormFixture, public ::testing::WithParamInterface<std::string> {
protected:
    InsertionRace() : central_(test::makeCentralDatabase(GetParam())) {
        central_->run(test::testDataText("identification.sql"));
        makeDatabase = [this] {
            return std::make_unique<db::Database>(
                std::vector<std::shared_ptr<db::Driver>>{
                    std::make_shared<RacingDriver>(central_->driver(), race_)},
                [connection = central_->connectionString()] { return connection; });
        };
    }

    long long rowsNamed(const std::string& name) {
        return central_->db()
            .connection()
            .query("SELECT COUNT(*) AS N FROM CONSUMIDOR WHERE NMCONSUMIDOR = :N", {{"N", name}})
            .fieldByName("N")
            .asInteger();
    }

    std::unique_ptr<test::CentralDatabase> central_;
    Race race_;
};

TEST_P(InsertionRace, ACodeRegisteredBetweenCheckAndInsertShowsTheTakenCodeNotice) {
    start("click sbtcancelar");
    call();
    const bool sqlite = central_->dialect() == db::Dialect::SQLite;
    race_.afterCheck = [&](db::Connection& formConnection) {
        // SQLite serialises writers and the form holds the write lock, so there the row comes
        // through the form's own connection, inside its transaction; a server lets the other
        // till commit its row on a connection of its own.
        if (sqlite) {
            formConnection.execute(kOtherTillsRow, {});
        } else {
            central_->run(kOtherTillsRow);
        }
    };
    EXPECT_FALSE(form->InsertConsumidor("4242"));
    EXPECT_EQ(race_.checks, 1);
    EXPECT_THAT(shown(), ElementsAre("message: " + messages.Msg("CD_CONS_CAD")));
    EXPECT_EQ(rowsNamed("Novo Consumidor"), 0);
    EXPECT_EQ(rowsNamed("Outro Caixa"), sqlite ? 0 : 1) << "the other till's row stays";
}

TEST_P(InsertionRace, WithoutARaceTheCodeIsRegisteredOnce) {
    start("click sbtcancelar");
    call();
    EXPECT_TRUE(form->InsertConsumidor("4242"));
    EXPECT_EQ(race_.checks, 1);
    EXPECT_THAT(shown(), ::testing::IsEmpty());
    EXPECT_EQ(rowsNamed("Novo Consumidor"), 1);
    EXPECT_FALSE(form->InsertConsumidor("4242"));
    EXPECT_THAT(shown(), ElementsAre("message: " + messages.Msg("CD_CONS_CAD")));
    EXPECT_EQ(rowsNamed("Novo Consumidor"), 1);
}

INSTANTIATE_BACKENDS(InsertionRace);

}  // namespace
}  // namespace consumidor
