// Identifying a consumer through the whole form: keys and clicks from a script, the real
// lookups on an SQLite central database, the outputs and dialogs the host and the operator
// get. One table of scenarios; each row is a till, a script and what must come out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAreArray;

// One row of the scenario table, read field by field in EndsAsExpected. rows runs as SQL after the
// shared data and params changes the till's parameters. script drives the keys and answers. mode,
// ordem, output5, output8 and consObrig are the five arguments of call. A row that sets no result
// expects false, and a row with no dialogs expects nothing shown apart from note lines.
struct Scenario {
    std::string name;
    std::string script;
    bool result = false;
    std::map<int, std::string> outputs;  // the outputs checked, by number
    std::vector<std::string> dialogs;    // every dialog shown, "kind: text"
    // The default does nothing, so a row that names no parameters runs on the fixture's own
    // parameters.
    std::function<void(TerminalParameters&)> params = [](TerminalParameters&) {};
    std::string mode = "VENDA";
    std::string ordem = "1";
    std::string output5;
    std::string output8;
    std::string consObrig;
    bool terminalKeyboard = false;
    // May hold the placeholder {senha}; the test swaps its first occurrence for the scrambled
    // password before running the SQL.
    std::string rows;  // extra central data
};

// GoogleTest finds this overload through the namespace and uses it to print the parameter in
// failure messages, so a failure shows the scenario's name and not its fields.
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// The 27 outputs expected when the consumer with badge 1234 is found. Only the first scenario
// checks them all, and it adds output 28 through with.
const std::map<int, std::string> kAnaOutputs = {
    {1, "N"},
    {2, "N"},
    {3, "11.222.333/0001-81"},
    {4, ""},
    {5, "000000000000000001234"},
    {6, "Ana Souza"},
    {7, "PRODUCAO"},
    {8, "000001"},
    {9, "Metalúrgica Exemplo Ltda."},
    {10, "Metalúrgica Exemplo"},
    {11, "S"},
    {12, "450"},
    {13, "500"},
    {14, "1234"},
    {15, "01"},
    {16, "600"},
    {17, "40"},
    {18, "50"},
    {19, "100"},
    {20, "1"},
    {21, "52998224725"},
    {22, "Rua A, 10"},
    {23, "R77"},
    {24, "01/01/2026 14:00:00"},
    {25, "05/01/2026"},
    {26, "EXT9"},
    {27, "quarto 12"},
};

// base is taken by value, so only the copy is changed and kAnaOutputs stays as it is. An entry in
// more replaces one with the same number or adds a new one; with(kAnaOutputs, {{28, "S"}}) yields
// the 27 entries plus 28.
std::map<int, std::string> with(std::map<int, std::string> base,
                                const std::map<int, std::string>& more) {
    for (const auto& [n, v] : more) {
        base[n] = v;
    }
    return base;
}

// The dialog line expected for a code that is not found, with the kind prefix the fixture records.
std::string notFound(const std::string& code) {
    return "message: Código do consumidor inválido ou não cadastrado. Código " + code;
}

// Dora Senha's row, with type 03 and the password column holding {senha}; the test replaces it
// with the scrambled 4321, so the scripts that answer 4321 pass the check.
const std::string kPasswordConsumer =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS, CDSENHACONS) VALUES ('000001', '000000000000000000321', '321', 'Dora Senha',"
    " '1', '03', '{senha}');";

// Worked cases from the table: in the 22-character entry ABCDEFGHIJKLMNOPQRSTUV only A to U reach
// the lookup, 21 characters, the width of the stored consumer codes. The burst row differs from
// the first only in typing every 5 instead of every 40, and expects output 28 N instead of S. With
// the terminal keyboard, Escape alone does not cancel and 1234 is still accepted; Up before Escape
// cancels.
std::vector<Scenario> scenarios() {
    return {
        {.name = "typed_badge_is_accepted_with_every_output",
         .script = "type 1234 every 40\n+40 key Enter",
         .result = true,
         .outputs = with(kAnaOutputs, {{28, "S"}}),
         .params = [](auto& p) { p.IDCRIPTOCONS = "2"; }},
        {.name = "badge_burst_within_50ms_is_reported_as_read",
         .script = "type 1234 every 5\n+5 key Enter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}, {28, "N"}},
         .params = [](auto& p) { p.IDCRIPTOCONS = "2"; }},
        {.name = "on_screen_keys_type_the_code",
         .script = "click sbt1\n+100 click sbt2\n+100 click sbt3\n+100 click sbt4\n"
                   "+100 click sbtEnter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}}},
        {.name = "the_22nd_character_is_dropped",
         .script = "type ABCDEFGHIJKLMNOPQRSTUV\n+10 key Enter",
         .dialogs = {notFound("ABCDEFGHIJKLMNOPQRSTU")}},
        {.name = "escape_on_the_terminal_keyboard_needs_up_first",
         .script = "key Escape\n+10 type 1234\n+10 key Enter",
         .result = true,
         .terminalKeyboard = true},
        {.name = "up_then_escape_cancels_on_the_terminal_keyboard",
         .script = "key Up\nkey Escape\n+10 type 1234\n+10 key Enter",
         .terminalKeyboard = true},
        {.name = "escape_cancels_on_an_ordinary_keyboard",
         .script = "key Escape\n+10 type 1234\n+10 key Enter"},
        {.name = "found_only_by_external_code",
         .script = "type MAT55\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000000555"}, {26, "MAT55"}}},
        {.name = "found_through_the_badge_window",
         .script = "type AB1234ZZ\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}},
         .params =
             [](auto& p) {
                 // Counting from 1, positions 3 to 6 of AB1234ZZ are 1234, the badge that output 5
                 // expects.
                 p.NRPOSINICONS = 3;
                 p.NRPOSFINCONS = 6;
             }},
        {.name = "window_ends_before_it_starts",
         .script = "type AB1234ZZ\nkey Enter",
         .dialogs = {notFound("AB1234ZZ")},
         .params =
             [](auto& p) {
                 // With the end before the start, the whole AB1234ZZ is looked up and named in the
                 // refusal.
                 p.NRPOSINICONS = 6;
                 p.NRPOSFINCONS = 3;
             }},
        {.name = "found_only_ignoring_leading_zeros",
         .script = "type 777\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000000777"}, {14, "00777"}}},
        {.name = "badge_stored_padded_to_ten",
         .script = "type 5678\nkey Enter",
         .result = true,
         .outputs = {{14, "0000005678"}, {22, ""}}},
        {.name = "lower_case_code_found_by_the_query_but_not_located",
         .script = "type mg1234567\nkey Enter",
         .dialogs = {notFound("mg1234567")},
         .params = [](auto& p) { p.IDIMPMERCBOCA = "N"; }},
        {.name = "letters_are_upper_cased",
         .script = "type mg1234567\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}}},
        {.name = "same_code_at_two_clients_opens_the_search",
         .script = "type DUP1\nkey Enter\nanswer pick CDCLIENTE=000001",
         .result = true,
         .outputs = {{5, "000000000000000000101"}, {6, "Eva Metal"}, {8, "000001"}},
         .dialogs = {"search: Consumidor"}},
        {.name = "search_cancelled_accepts_nobody",
         .script = "type DUP1\nkey Enter\nanswer cancel",
         .dialogs = {"search: Consumidor"}},
        {.name = "blocked_consumer_refused",
         .script = "type 9012\nkey Enter",
         .dialogs = {"message: Operação bloqueada. Consumidor inativo, favor verificar "
                     "parametrização no sistema gestão de vendas."}},
        {.name = "blocked_consumer_sold_on_request",
         .script = "type 9012\nkey Enter\nanswer yes",
         .result = true,
         .outputs = {{6, "Carla Dias"}},
         .dialogs = {"question: Deseja realizar a venda para este crachá bloqueado?"},
         .params = [](auto& p) { p.IDPERVENCONINAT = "S"; }},
        {.name = "password_wrong_then_right",
         .script = "type 321\nkey Enter\nanswer text 1111\nanswer ok\nanswer text 4321",
         .result = true,
         .outputs = {{6, "Dora Senha"}},
         .dialogs = {"keypad: Senha do Consumidor: Informe a senha do consumidor",
                     "message: Senha incorreta.",
                     "keypad: Senha do Consumidor: Informe a senha do consumidor"},
         .rows = kPasswordConsumer},
        {.name = "password_not_asked_when_the_branch_says_no",
         .script = "type 321\nkey Enter",
         .result = true,
         .rows = kPasswordConsumer +
                 "INSERT INTO TIPOCONSFILI (CDTIPOCONS, CDFILIAL, IDSOLSENHCONSFILI) "
                 "VALUES ('03', '0001', 'N');"},
        // The branch's password rule is read only for a type that asks for a password: a
        // database without that table still identifies everyone else.
        {.name = "no_password_type_never_reads_the_branch_rule",
         .script = "type 1234\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}},
         .rows = "DROP TABLE TIPOCONSFILI;"},
        {.name = "password_cancelled_ends_quietly",
         .script = "type 321\nkey Enter\nanswer cancel\n+100 click sbtcancelar",
         .dialogs = {"keypad: Senha do Consumidor: Informe a senha do consumidor"},
         .rows = kPasswordConsumer},
        {.name = "client_first_with_the_host_client",
         .script = "type 1234\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000001234"}, {8, "000001"}, {3, "11.222.333/0001-81"}},
         .ordem = "2",
         .output8 = "000001"},
        {.name = "client_first_with_prefixed_client_codes",
         .script = "type 201\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000000201"}, {8, "C000002"}, {3, "529.982.247-25"}},
         .params = [](auto& p) { p.IDTIPOIMPFIS = 30; },
         .ordem = "2",
         .output8 = "000002"},
        {.name = "client_first_consumer_of_another_client",
         .script = "type 1234\nkey Enter",
         .dialogs = {notFound("1234")},
         .ordem = "2",
         .output8 = "C000002"},
        {.name = "telephone_enquiry_finds_by_phone_without_a_window",
         .result = true,
         .outputs = {{5, "000000000000000001234"}, {6, "Ana Souza"}},
         .mode = "CONSULTA_TEL",
         .output5 = "11999990000"},
        {.name = "unknown_code_refused_where_registration_is_off",
         .script = "type 4242\nkey Enter",
         .dialogs = {notFound("4242")},
         .params = [](auto& p) { p.IDPERCADCONSFCXA = "N"; }},
        {.name = "loyalty_branch_says_card_not_found",
         .script = "type 4242\nkey Enter",
         .dialogs = {"message: Número do cartão ou CPF do cliente não foram encontrados: "
                     "Consumidor/cartão não encontrados. Verifique os dados informados e "
                     "tente novamente."},
         .params = [](auto& p) { p.IDCONSCAMPFIDEL = "S"; }},
        {.name = "client_not_allowed_at_the_branch",
         .script = "type 301\nkey Enter",
         .dialogs = {notFound("301")}},
        {.name = "consumer_with_every_optional_column_null",
         .script = "type 999\nkey Enter",
         .result = true,
         .outputs = {{5, "000000000000000000999"}, {6, ""}, {12, ""}, {22, ""}, {24, ""}}},
        {.name = "client_missing_from_the_host_list",
         .script = "type 401\nkey Enter",
         .dialogs = {"message: Cliente não cadastrado."}},
        {.name = "empty_entry_where_a_consumer_is_mandatory",
         .script = "key Enter\n+100 click sbtcancelar",
         .dialogs = {"message: Consumidor deve ser informado."},
         .consObrig = "A"},
    };
}

// Each scenario runs on a fresh fixture, so the SQL one row runs cannot reach another.
class Identification : public test::FormFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Identification, EndsAsExpected) {
    const Scenario& s = GetParam();
    // The shared data goes in first, so the scenario's rows can add consumers to it or drop tables
    // from it, as DROP TABLE TIPOCONSFILI does.
    sql(test::testDataText("identification.sql"));
    std::string rows = s.rows;
    // 7 is the length of {senha}. The fixture's scrambler produces the stored form of 4321, which
    // the form must accept when 4321 is typed.
    if (const auto at = rows.find("{senha}"); at != std::string::npos) {
        rows.replace(at, 7, scrambler.scramble("4321"));
    }
    if (!rows.empty()) {
        sql(rows);
    }
    // Parameters and keyboard kind are set before start and call so that the form runs with them.
    s.params(params);
    terminalKeyboard = s.terminalKeyboard;
    start(s.script);
    // output5 and output8 go in as inputs; the telephone enquiry has no script and takes its code
    // from output5.
    const test::CallResult r = call(s.mode, s.ordem, s.output5, s.output8, s.consObrig);
    EXPECT_EQ(r.result, s.result);
    // Only the listed outputs are compared; the rest may hold anything.
    for (const auto& [n, expected] : s.outputs) {
        EXPECT_EQ(r.output(n), expected) << "output " << n;
    }
    std::vector<std::string> shown;
    for (const auto& line : dialogs()) {
        // Note lines are left out; the remaining dialogs must match the row's list exactly, in
        // count and order.
        if (!line.starts_with("note: ")) {
            shown.push_back(line);
        }
    }
    EXPECT_THAT(shown, ElementsAreArray(s.dialogs));
    // The telephone enquiry must identify the consumer without opening any window.
    if (s.mode == "CONSULTA_TEL") {
        EXPECT_TRUE(ui->windowEvents().empty());
    }
}

// GoogleTest takes each row's name as the test name, so names must be distinct and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, Identification, ::testing::ValuesIn(scenarios()),
                         [](const auto& scenario) { return scenario.param.name; });

}  // namespace
}  // namespace consumidor

namespace consumidor {
namespace {

class DeviceInput : public test::FormFixture {};

// A reader may hand over anything: the code is bound, never spliced into SQL, and the trace
// keeps one line per entry.
TEST_F(DeviceInput, AnOddCodeIsLookedUpSafelyAndLoggedOnOneLine) {
    // The code mixes a quote, the SQL wildcards % and _, a CR LF and 180 nines. It must match
    // nobody, so the result is false, and the only dialog is the question that answer no declines.
    sql(test::testDataText("identification.sql"));
    start("answer no");
    const std::string code = "1234' OR '1'='1 %_\r\n" + std::string(180, '9');
    const test::CallResult r = call("CONSULTA_TEL", "1", code);
    EXPECT_FALSE(r.result);
    ASSERT_EQ(ui->records().size(), 1u);
    EXPECT_EQ(ui->records()[0].kind, "question");
    std::ifstream in(home.path() / "dados/Consumidor/Consumidor2026/Consumidor010126.txt",
                     std::ios::binary);
    std::string line;
    int lines = 0;
    // getline splits on LF only, so each line keeps its CR. A raw CR or LF from the code would
    // split an entry, leaving a line that does not start with 01 or does not end with CR.
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_TRUE(line.size() >= 2 && line.substr(0, 2) == "01") << line;
        EXPECT_EQ(line.back(), '\r') << "every entry ends with CR LF";
    }
    // More than three lines are required, so an empty or missing trace file does not pass the
    // loop's checks unnoticed.
    EXPECT_GT(lines, 3);
}

}  // namespace
}  // namespace consumidor
