// The loyalty check through the whole form: a card keyed at a branch with a campaign, the
// real loyalty statements on SQLite (and PostgreSQL when a server is given), the notices in
// order, the benefit panel and how it ends, and what the host gets back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "loyalty/Loyalty.h"
#include "support/CentralDatabase.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Expected texts carry the kind name from kindName, then ": ", then the message, the same form
// notices() builds, so a scenario's dialogs compare directly with what the form showed.
const std::string kNotFound =
    "error: Número do cartão ou CPF do cliente não foram encontrados: Consumidor/cartão não "
    "encontrados. Verifique os dados informados e tente novamente.";
// The same notice ends two scenarios: a consumer with no benefit movement and a benefit row whose
// columns are all null.
const std::string kNoBenefit =
    "error: Cartão não possui nenhum benefício associado a ele: Solicite ao cliente que entre "
    "em contato com o suporte do cartão através do aplicativo ou através do e-mail "
    "suporte.cartao@example.com.";
// An information notice rather than an error: in both scenarios that expect it, the benefit panel
// still comes up after it.
const std::string kNotActivated =
    "information: Cartão clube concedido não foi ativado, por favor informe ao cliente para "
    "realizar a ativação do cartão conforme regulamento.";

// The moment is passed in as the form shows it, with time in one scenario ("31/12/2025 18:00:00")
// and date only in another ("01/01/2026"), so this builder adds no formatting.
std::string expired(const std::string& when) {
    return "error: Último benefício associado ao cartão expirou em " + when + ".";
}

// Date and time are separate parts and the time has no seconds, e.g. blocked("03/11/2025",
// "09:30") for card 0000000034.
std::string blocked(const std::string& date, const std::string& time) {
    return "error: Cartão bloqueado: Cartão bloqueado em " + date + " às " + time +
           " horas. Para desbloqueio do cartão, solicite ao cliente que entre em contato com o "
           "suporte do cartão através do aplicativo ou através do e-mail "
           "suporte.cartao@example.com.";
}

// Scenarios are built with designated initializers, so unset fields keep these defaults: refused,
// no consumer, no notices, no panel, campaign parameter "S" and no extra rows.
struct Scenario {
    std::string name;
    std::string script;
    bool result = false;
    std::string consumer;              // output 5 when accepted
    std::vector<std::string> dialogs;  // notices, "kind: text" by message kind
    bool panelShown = false;           // the benefit panel came up
    std::string campaignParam = "S";   // IDCONSCAMPFIDEL
    std::string rows;                  // extra central data
};

// googletest prints a parameter through this overload, so a failure names the scenario instead of
// dumping the struct.
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// Consumer code expected in output 5 whenever card 1234567897 is accepted: 21 characters, the card
// in the last ten.
const std::string kLia = "000000000001234567897";

// Card 0000000059 is valid on the default day and expired once the clock step moves to 2026-01-02,
// naming 01/01/2026, so its benefit ends on the default day and that day still counts. Scripts
// that end on the panel add a later step that clicks or keys on it; the last scenario shows a
// refused card leaves entry open for a second card in the same call.
std::vector<Scenario> scenarios() {
    return {
        {.name = "branch_without_loyalty_accepts_without_panel",
         .script = "type 1234567897\nkey Enter",
         .result = true,
         .consumer = kLia,
         .campaignParam = "N"},
        {.name = "no_campaign_of_kind_c_accepts_without_panel",
         .script = "type 1234567897\nkey Enter",
         .result = true,
         .consumer = kLia,
         .rows = "DELETE FROM FILICAMPANHA WHERE CDCAMPANHA = 'CAMP01'"},
        {.name = "confirm_hands_the_consumer_back",
         .script = "type 1234567897\nkey Enter\n+500 click sbtContinuar",
         .result = true,
         .consumer = kLia,
         .panelShown = true},
        {.name = "enter_on_the_panel_confirms",
         .script = "type 1234567897\nkey Enter\n+500 key Enter",
         .result = true,
         .consumer = kLia,
         .panelShown = true},
        {.name = "close_leaves_no_consumer",
         .script = "type 1234567897\nkey Enter\n+500 click sbtFechar",
         .panelShown = true},
        {.name = "escape_on_the_panel_cancels",
         .script = "type 1234567897\nkey Enter\n+500 key Escape",
         .panelShown = true},
        {.name = "never_activated_warns_then_shows_the_panel",
         .script = "type 0000000018\nkey Enter\n+500 click sbtContinuar",
         .result = true,
         .consumer = "000000000000000000018",
         .dialogs = {kNotActivated},
         .panelShown = true},
        {.name = "never_activated_then_closed_leaves_no_consumer",
         .script = "type 0000000018\nkey Enter\n+500 click sbtFechar",
         .dialogs = {kNotActivated},
         .panelShown = true},
        {.name = "expired_and_blocked_says_only_expired",
         .script = "type 0000000026\nkey Enter",
         .dialogs = {expired("31/12/2025 18:00:00")}},
        {.name = "blocked_names_date_and_time",
         .script = "type 0000000034\nkey Enter",
         .dialogs = {blocked("03/11/2025", "09:30")}},
        {.name = "consumer_without_benefit_movement",
         .script = "type 0000000042\nkey Enter",
         .dialogs = {kNoBenefit}},
        {.name = "benefit_row_with_every_column_null",
         .script = "type 0000000067\nkey Enter",
         .dialogs = {kNoBenefit}},
        {.name = "consumer_the_card_statements_do_not_find",
         .script = "type 1234\nkey Enter",
         .dialogs = {kNotFound}},
        {.name = "benefit_ending_today_is_still_valid",
         .script = "type 0000000059\nkey Enter\n+500 click sbtContinuar",
         .result = true,
         .consumer = "000000000000000000059",
         .panelShown = true},
        {.name = "benefit_without_an_end_date_has_not_expired",
         .script = "type 0000000075\nkey Enter\n+500 click sbtContinuar",
         .result = true,
         .consumer = "000000000000000000075",
         .panelShown = true},
        {.name = "benefit_ended_yesterday_names_yesterday",
         .script = "clock 2026-01-02 08:00:00\ntype 0000000059\nkey Enter",
         .dialogs = {expired("01/01/2026")}},
        {.name = "refused_card_returns_to_entry_for_the_next",
         .script = "type 0000000034\nkey Enter\n+200 type 1234567897\nkey Enter\n"
                   "+500 click sbtContinuar",
         .result = true,
         .consumer = kLia,
         .dialogs = {blocked("03/11/2025", "09:30")},
         .panelShown = true},
    };
}

// Kind 0 reads as information and every other value as error.
std::string kindName(int messageKind) {
    return messageKind == 0 ? "information" : "error";
}

// The parameter pairs a backend with a scenario, so every scenario runs on each backend that
// availableBackends() yields.
class LoyaltyCheck : public test::FormFixture,
                     public ::testing::WithParamInterface<std::tuple<std::string, Scenario>> {
protected:
    // For any backend but "sqlite" it builds a central database of that kind and points
    // makeDatabase at it, one driver and a fixed connection string; on "sqlite" central_ stays
    // null and the fixture's own database is used.
    LoyaltyCheck() {
        const std::string& backend = std::get<0>(GetParam());
        if (backend != "sqlite") {
            central_ = test::makeCentralDatabase(backend);
            makeDatabase = [this] {
                return std::make_unique<db::Database>(
                    std::vector<std::shared_ptr<db::Driver>>{central_->driver()},
                    [connection = central_->connectionString()] { return connection; });
            };
        }
    }

    // Setup SQL goes where the form will read it: to the central server when one was made, else
    // through the fixture's sql().
    void arrange(const std::string& text) {
        if (central_) {
            central_->run(text);
        } else {
            sql(text);
        }
    }

    // The notices shown, as "information: text" or "error: text".
    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        for (const auto& r : ui->records()) {
            if (r.kind == "message") {
                // Records of other kinds are skipped and order is kept, so ElementsAreArray also
                // checks the order of notices.
                lines.push_back(kindName(r.messageKind) + ": " + r.text);
            }
        }
        return lines;
    }

    // Null on the SQLite backend; the makeDatabase lambda reads it through this, so it lives as
    // long as the fixture.
    std::unique_ptr<test::CentralDatabase> central_;
};

TEST_P(LoyaltyCheck, EndsAsExpected) {
    const Scenario& s = std::get<1>(GetParam());
    // Identification data first, then loyalty data, then the scenario's rows, so a DELETE such as
    // the one removing CAMP01 acts on rows already loaded.
    arrange(test::testDataText("identification.sql"));
    arrange(test::testDataText("loyalty.sql"));
    if (!s.rows.empty()) {
        arrange(s.rows);
    }
    // Set before start so the form sees the branch's campaign setting from its first step.
    params.IDCONSCAMPFIDEL = s.campaignParam;
    start(s.script);
    const test::CallResult r = call();
    EXPECT_EQ(r.result, s.result);
    // The consumer code is compared only on acceptance; refused scenarios leave it empty and
    // unchecked.
    if (s.result) {
        EXPECT_EQ(r.output(5), s.consumer);
    }
    // An empty dialogs list means the form must show no notice at all.
    EXPECT_THAT(notices(), ElementsAreArray(s.dialogs));
    // The grid is filled only when the panel comes up.
    EXPECT_EQ(!form->formControls().model["dbgBeneficio"].rows().empty(), s.panelShown);
    // Whatever the ending, pnlMecanicaBen is hidden once the call returns, including the scenarios
    // that filled the benefit grid.
    EXPECT_FALSE(form->formControls().pnlMecanicaBen.visible());
}

// Plain fixture on its own SQLite database, without the backend parameter.
class BenefitPanel : public test::FormFixture {};

TEST_F(BenefitPanel, ShowsEveryBenefitAndTheFirstRowsCardAndName) {
    sql(test::testDataText("identification.sql"));
    sql(test::testDataText("loyalty.sql"));
    params.IDCONSCAMPFIDEL = "S";
    start("type 1234567897\nkey Enter\n+500 click sbtContinuar");
    ASSERT_TRUE(call().result);
    const platform::ControlModel& controls = form->formControls().model;
    EXPECT_EQ(controls["edtCdConsumidor"].caption(), "1234567897");
    EXPECT_EQ(controls["edtNmConsumidor"].caption(), "Lia Valida");
    auto rows = controls["dbgBeneficio"].rows();
    // Sorted so the check does not depend on the grid's row order; rows compare by their first
    // column, the benefit name.
    std::sort(rows.begin(), rows.end());
    EXPECT_THAT(rows, ElementsAre(ElementsAre("Almoço executivo", "2", "02/06/2025", "31/03/2026"),
                                  ElementsAre("Café expresso", "5", "02/06/2025", "30/06/2026"),
                                  ElementsAre("Sobremesa", "1", "02/06/2025", "28/02/2026")));
    // Where pnlMecanicaBen sits after the confirmed panel.
    EXPECT_EQ(controls["pnlMecanicaBen"].bounds().left, 10);
    EXPECT_EQ(controls["pnlMecanicaBen"].bounds().top, 10);
}

// While the panel waits the form goes on: timers run and keys arrive (the typed badge timer
// of the keyboard is one), and the wait ends only by the panel's buttons.
TEST_F(BenefitPanel, TheWaitKeepsTheFormRunningUntilAButtonEndsIt) {
    sql(test::testDataText("identification.sql"));
    sql(test::testDataText("loyalty.sql"));
    params.IDCONSCAMPFIDEL = "S";
    start("type 1234567897\nkey Enter\n+5000 type 77\n+60000 wait\n+100 click sbtContinuar");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kLia);
    // The clock started at 2026-01-01 08:00:00 and the script waited 5 s then 60 s, giving
    // 08:01:05, so time kept running while the panel waited.
    EXPECT_GE(ui->now(), core::parseDateTime("2026-01-01 08:01:05"));
}

// Test names join backend and scenario, e.g. sqlite_blocked_names_date_and_time, so scenario names
// use only underscores and letters.
INSTANTIATE_TEST_SUITE_P(Cards, LoyaltyCheck,
                         ::testing::Combine(::testing::ValuesIn(test::availableBackends()),
                                            ::testing::ValuesIn(scenarios())),
                         [](const auto& scenario) {
                             return std::get<0>(scenario.param) + "_" +
                                    std::get<1>(scenario.param).name;
                         });

}  // namespace
}  // namespace consumidor
