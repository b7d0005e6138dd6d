// Registration codes drawn from the database's counter: distinct when tills draw at once,
// and continuing after codes written before the counter existed. On every backend.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "devices/TdtmKvoProxCodigo.h"
#include "support/CentralDatabase.h"

namespace consumidor {
namespace {

// Runs once per backend through INSTANTIATE_BACKENDS. Each till gets its own db::Database on the
// central driver.
class CodeGenerator : public test::BackendTest {
protected:
    // A separate Database on the same driver and connection string, so each till draws through its
    // own connection. The string is captured by value because the lambda outlives this call.
    std::unique_ptr<db::Database> anotherTill() {
        const std::string connection = central().connectionString();
        return std::make_unique<db::Database>(
            std::vector<std::shared_ptr<db::Driver>>{central().driver()},
            [connection] { return connection; });
    }
};

// Branch 0001 holds '41' and the non-numeric 'X9', so it continues at 42 and then 43. Branch 0002
// continues after 900, and branch 0003, with no rows, starts at 1.
TEST_P(CodeGenerator, ContinuesAfterTheBranchsHighestNumericCode) {
    central().run(
        "INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR) "
        "VALUES ('41', '0001', '001', '01', 'A'), ('X9', '0001', '001', '01', 'B'), "
        "('900', '0002', '001', '01', 'C')");
    devices::TdtmKvoProxCodigo codes(central().db());
    EXPECT_EQ(codes.PrxBiometria("0001"), "42");
    EXPECT_EQ(codes.PrxBiometria("0001"), "43");
    EXPECT_EQ(codes.PrxBiometria("0002"), "901");
    EXPECT_EQ(codes.PrxBiometria("0003"), "1");
}

// The first offer's record throws a DataError, so code "1" is offered again. The next plain draw
// then gets "2", showing the failed code was not consumed.
TEST_P(CodeGenerator, ACodeWhoseRecordFailsIsNotUsedUpAndIsDrawnAgain) {
    devices::TdtmKvoProxCodigo codes(central().db());
    std::vector<std::string> offered;
    codes.PrxBiometria("0001", [&](const std::string& code) {
        offered.push_back(code);
        if (offered.size() == 1) {
            throw db::DataError("the registration could not be written");
        }
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(codes.PrxBiometria("0001"), "2");
}

// 4 tills drawing 25 codes each on branch 0001 gives 100 draws in total.
TEST_P(CodeGenerator, TillsDrawingAtOnceNeverGetTheSameCode) {
    constexpr int kTills = 4;
    constexpr int kCodesEach = 25;
    std::vector<std::vector<std::string>> drawn(kTills);
    // Each till connected beforehand, as tills are when a sale starts.
    std::vector<std::unique_ptr<db::Database>> databases;
    for (int t = 0; t < kTills; ++t) {
        databases.push_back(anotherTill());
        // Connecting before the threads start keeps connection setup out of the race being tested.
        databases.back()->connection();
    }
    std::vector<std::thread> tills;
    for (int t = 0; t < kTills; ++t) {
        // t is captured by value and the rest by reference. drawn was sized beforehand and each
        // thread touches only drawn[t], so threads never resize shared storage.
        tills.emplace_back([&, t] {
            devices::TdtmKvoProxCodigo codes(*databases[t]);
            for (int i = 0; i < kCodesEach; ++i) {
                drawn[t].push_back(codes.PrxBiometria("0001"));
            }
        });
    }
    for (auto& till : tills) {
        till.join();
    }
    std::set<std::string> distinct;
    for (const auto& codes : drawn) {
        ASSERT_EQ(codes.size(), static_cast<std::size_t>(kCodesEach));
        distinct.insert(codes.begin(), codes.end());
    }
    // All 100 codes must be distinct across tills.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTills * kCodesEach));
    // Branch 0001 starts empty here, so a counter shared by all tills should make its draws run up
    // to 100.
    EXPECT_TRUE(distinct.count(std::to_string(kTills * kCodesEach)));
}

INSTANTIATE_BACKENDS(CodeGenerator);

}  // namespace
}  // namespace consumidor
