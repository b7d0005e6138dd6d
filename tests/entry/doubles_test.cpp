// The whole form with answering peripherals and central services: the reader library that
// decodes badges, the central server's online consultation of unknown codes, and the
// consumer password kept at the central server. Each test drives the form by script and
// checks the outputs, the dialogs and what the doubles were asked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/Doubles.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kAna = "000000000000000001234";
constexpr const char* kPrompt = "keypad: Senha do Consumidor: Informe a senha do consumidor";

class DoublesFixture : public test::FormFixture {
protected:
    DoublesFixture() { sql(test::testDataText("identification.sql")); }
};

// ---- Badges decoded through the reader library --------------------------------------------

struct DecodingCase {
    std::string name;
    std::string typed;
    std::map<std::string, std::string> library;  // what the library decodes
};

void PrintTo(const DecodingCase& c, std::ostream* os) {
    *os << c.name;
}

class DoublesDecoding : public DoublesFixture,
                        public ::testing::WithParamInterface<DecodingCase> {};

// The function set is opened, asked once with the data directory and the typed buffer, and
// closed, in that order; the consumer is the decoded code, or the typed one when the library
// answers "ERRO".
TEST_P(DoublesDecoding, AcceptsTheConsumerTheBadgeNames) {
    const DecodingCase& c = GetParam();
    test::ScriptedBadgeReaders readers;
    readers.decoded = c.library;
    badgeReaders = &readers;
    params.IDCRIPTOCONS = "1";
    params.DSDIRCAD = "/dados/cad";
    start("type " + c.typed + "\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kAna);
    EXPECT_EQ(r.output(6), "Ana Souza");
    EXPECT_EQ(r.output(8), "000001");
    EXPECT_EQ(r.output(14), "1234");
    EXPECT_THAT(readers.calls, ElementsAre("open 1", "decode /dados/cad " + c.typed, "close 1"));
    EXPECT_THAT(shown(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, DoublesDecoding,
    ::testing::Values(DecodingCase{"decoded_to_the_identifier", "QX9981", {{"QX9981", "1234"}}},
                      DecodingCase{"library_error_looked_up_as_typed", "1234", {{"1234", "ERRO"}}}),
    [](const auto& test) { return test.param.name; });

// A badge the library cannot decode leaves no code to look up: nobody is accepted, and the
// function set is still closed once.
TEST_F(DoublesFixture, DoublesUndecodableBadgeIdentifiesNobody) {
    test::ScriptedBadgeReaders readers;
    badgeReaders = &readers;
    params.IDCRIPTOCONS = "1";
    params.DSDIRCAD = "/dados/cad";
    start("type 1234\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(readers.calls, ElementsAre("open 1", "decode /dados/cad 1234", "close 1"));
    ASSERT_FALSE(shown().empty());
    EXPECT_THAT(shown().front(), ::testing::HasSubstr("não cadastrado"));
}

// ---- Online consultation of codes the till does not know -----------------------------------

class DoublesOnline : public DoublesFixture {
protected:
    DoublesOnline() {
        params.IDUTICONSONLINE = "S";
        params.CDURLCONSONLINE = "https://central.example/consulta";
        central = &server;
    }
    test::FakeCentralServices server;
};

const std::string kBroughtIn =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS, CDCCUSCLIE) VALUES ('000001', '000000000000000008888', '8888', 'Otto Online',"
    " '1', '01', 'ADM');";

TEST_F(DoublesOnline, ConsumerBroughtInByTheServerIsAccepted) {
    server.consultation = platform::OnlineConsultationResult{.consumerBroughtIn = true};
    server.beforeConsultationAnswers = [this](const platform::OnlineConsultation&) {
        sql(kBroughtIn);
    };
    start("type 8888\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000008888");
    EXPECT_EQ(r.output(6), "Otto Online");
    EXPECT_EQ(r.output(7), "ADM");
    EXPECT_EQ(r.output(8), "000001");
    EXPECT_EQ(r.output(14), "8888");
    ASSERT_EQ(server.consultations.size(), 1u);
    const platform::OnlineConsultation& asked = server.consultations[0];
    EXPECT_EQ(asked.address, "https://central.example/consulta");
    EXPECT_EQ(asked.branch, "0001");
    EXPECT_EQ(asked.code, "8888");
    EXPECT_EQ(asked.client, "");
    EXPECT_EQ(asked.situation, "T");
    EXPECT_THAT(shown(), ::testing::IsEmpty());
}

TEST_F(DoublesOnline, KnownCodeIsNotConsulted) {
    start("type 1234\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), kAna);
    EXPECT_TRUE(server.consultations.empty());
}

const std::string kNotFound8888 =
    "message: Código do consumidor inválido ou não cadastrado. Código 8888";

struct ConsultationFailure {
    std::string name;
    std::optional<platform::OnlineConsultationResult> answer;
    std::vector<std::string> dialogs;
};

void PrintTo(const ConsultationFailure& c, std::ostream* os) {
    *os << c.name;
}

class DoublesOnlineFailure : public DoublesOnline,
                             public ::testing::WithParamInterface<ConsultationFailure> {};

// A server that cannot be reached or did not bring the consumer in leaves the code unknown:
// one consultation, the notices the operator needs, nobody accepted.
TEST_P(DoublesOnlineFailure, NobodyIsAccepted) {
    const ConsultationFailure& c = GetParam();
    server.consultation = c.answer;
    start("type 8888\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.output(5), "");
    EXPECT_EQ(server.consultations.size(), 1u);
    EXPECT_THAT(shown(), ElementsAreArray(c.dialogs));
}

INSTANTIATE_TEST_SUITE_P(Doubles, DoublesOnlineFailure,
                         ::testing::Values(
                             ConsultationFailure{
                                 .name = "server_unreachable",
                                 .answer = std::nullopt,
                                 .dialogs = {"message: Atenção! Não foi possível estabelecer uma "
                                             "conexão com o servidor para consultar o consumidor. "
                                             "Tente novamente.",
                                             kNotFound8888}},
                             ConsultationFailure{.name = "consumer_not_brought_in",
                                                 .answer = platform::OnlineConsultationResult{},
                                                 .dialogs = {kNotFound8888}}),
                         [](const auto& test) { return test.param.name; });

// A server that says it brought the consumer in while the till's lookups still cannot find
// it is asked once: the Enter run on the local copy does not consult again, so the call ends
// with the code not found instead of recursing until the stack runs out.
TEST_F(DoublesOnline, ServerClaimingAConsumerTheTillCannotFindIsAskedOnce) {
    server.consultation = platform::OnlineConsultationResult{.consumerBroughtIn = true};
    start("type 8888\n+10 key Enter");
    const test::CallResult r = call();
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.output(5), "");
    EXPECT_EQ(server.consultations.size(), 1u);
    const std::vector<std::string> seen = shown();
    EXPECT_THAT(seen, ::testing::Not(::testing::IsEmpty()));
    EXPECT_THAT(seen, ::testing::Each(kNotFound8888));
}

// ---- The consumer password kept at the central server ---------------------------------------

const std::string kPasswordConsumer =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS) VALUES ('000001', '000000000000000000321', '321', 'Dora Senha', '1', '03');";

struct PasswordCase {
    std::string name;
    bool serverAnswers = true;  // the server answers the scrambled "4321"
    std::string script;
    bool result = false;
    std::vector<std::string> dialogs;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class DoublesCentralPassword : public DoublesFixture,
                               public ::testing::WithParamInterface<PasswordCase> {};

// The password is read from the server for the consumer's branch, client and code; the
// typed one must match it once unscrambled, and a server that does not answer stops the sale.
TEST_P(DoublesCentralPassword, ChecksTheTypedPasswordAgainstTheServer) {
    const PasswordCase& c = GetParam();
    sql(kPasswordConsumer);
    test::FakeCentralServices server;
    if (c.serverAnswers) {
        server.password = scrambler.scramble("4321");
    }
    central = &server;
    params.IDSENCONSCENTRAL = "S";
    start(c.script);
    const test::CallResult r = call();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.output(6), c.result ? "Dora Senha" : "");
    EXPECT_THAT(shown(), ElementsAreArray(c.dialogs));
    ASSERT_EQ(server.passwordReads.size(), 1u);
    EXPECT_EQ(server.passwordReads[0].branch, "0001");
    EXPECT_EQ(server.passwordReads[0].client, "000001");
    EXPECT_EQ(server.passwordReads[0].consumer, "000000000000000000321");
    EXPECT_TRUE(server.passwordUpdates.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, DoublesCentralPassword,
    ::testing::Values(PasswordCase{.name = "right_password",
                                   .script = "type 321\nkey Enter\nanswer text 4321",
                                   .result = true,
                                   .dialogs = {kPrompt}},
                      PasswordCase{.name = "wrong_then_right",
                                   .script = "type 321\nkey Enter\nanswer text 1111\nanswer ok\n"
                                             "answer text 4321",
                                   .result = true,
                                   .dialogs = {kPrompt, "message: Senha incorreta.", kPrompt}},
                      PasswordCase{.name = "server_does_not_answer",
                                   .serverAnswers = false,
                                   .script = "type 321\nkey Enter",
                                   .result = false,
                                   .dialogs = {"message: SenhaConsCentral_ERRO"}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace consumidor
