// The CPF keyed on the PIN pad identifies a consumer through the whole form: the PIN-pad
// adapter loads the funds-transfer client simulator with dlopen, driven by its control file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "devices/PinPadCpf.h"
#include "platform/peripherals/CliSiTefPinPad.h"
#include "support/FormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The progress text shown while the form waits for the PIN pad.
const std::string kWaiting = "progress:         Aguardando CPF no PinPad.";
// A progress with no text, which the form records when the waiting window goes.
const std::string kHidden = "progress: ";

class PinPadCpfTest : public test::FormFixture {
protected:
    // These parameters enable keying the CPF on the PIN pad with dedicated funds transfer
    // (IDUTILTEF "T"). NRINSJURFILI is passed to the library as ParmsClient.
    PinPadCpfTest() {
        sql(test::testDataText("identification.sql"));
        params.IDHABCPFPINPAD = "S";
        params.IDINFOCPFPINPAD = "S";
        params.IDUTILTEF = "T";
        params.DSENDIPSITEF = "10.0.0.5";
        params.CDLOJATEF = "00000001";
        params.CDTERTEF = "SE000042";
        params.IDTPTEF = "2";
        params.NRINSJURFILI = "11222333000181";
        // The simulator finds its control file through this variable; the 1 overwrites any value
        // left in the environment.
        setenv("CLISITEF_SIMULADOR", controlFile().c_str(), 1);
        pinPad = &clisitef;
    }
    // Unset so that a test run later in the same process never reaches this test's files.
    ~PinPadCpfTest() override { unsetenv("CLISITEF_SIMULADOR"); }

    std::string controlFile() const { return (home.path() / "clisitef.conf").string(); }
    std::string callsFile() const { return (home.path() / "clisitef.log").string(); }

    // The simulator answers with these lines, and records its calls.
    void simulate(const std::string& lines) {
        // Appends the registro line after the caller's lines, so each run also tells the simulator
        // where to record its calls.
        std::ofstream(controlFile()) << lines << "\nregistro=" << callsFile() << "\n";
    }

    // One call per line. A file the simulator never wrote opens as a failed stream, which gives an
    // empty list.
    std::vector<std::string> libraryCalls() const {
        std::vector<std::string> calls;
        std::ifstream in(callsFile());
        for (std::string line; std::getline(in, line);) {
            calls.push_back(line);
        }
        return calls;
    }

    test::CallResult clickPinPad() {
        // The cancel click closes the form when the PIN-pad click does not end the call with a
        // consumer.
        start("click btnCPFPinPad\nclick sbtcancelar");
        return call();
    }

    platform::peripherals::CliSiTefPinPad clisitef{CLISITEF_SIMULATOR};
};

// The calls recorded show the order the adapter needs: configuration with the server address,
// store, terminal and client parameters, then the PIN-pad read.
TEST_F(PinPadCpfTest, AKeyedCpfIdentifiesTheConsumerWithTheClientsParameters) {
    simulate("cpf=52998224725");
    const test::CallResult r = clickPinPad();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_THAT(dialogs(), ElementsAre(kWaiting, kHidden));
    EXPECT_THAT(libraryCalls(),
                ElementsAre("ConfiguraIntSiTefInterativoEx 10.0.0.5 00000001 SE000042 0 "
                            "[ParmsClient=1=11222333000181]",
                            "ObtemDadoPinPadDiretoEx '' 2 01071111"));
}

// A CPF with no consumer reaches the not-found message, which quotes the CPF as the code.
TEST_F(PinPadCpfTest, ACpfOfNobodyEndsInTheNotFoundHandling) {
    simulate("cpf=11144477735");
    const test::CallResult r = clickPinPad();
    EXPECT_FALSE(r.result);
    EXPECT_THAT(dialogs(), ElementsAre(kWaiting, kHidden,
                                       "message: Código do consumidor inválido ou não cadastrado. "
                                       "Código 11144477735"));
}

struct ResultCase {
    std::string name;
    std::string control;
    std::vector<std::string> notices;  // after the waiting window
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class PinPadResultTest : public PinPadCpfTest, public ::testing::WithParamInterface<ResultCase> {};

// Every case fails the call. The dialogs are the waiting window, its removal, then only that
// case's notices. The typed code stays empty.
TEST_P(PinPadResultTest, ShowsWhatTheResultSelects) {
    simulate(GetParam().control);
    const test::CallResult r = clickPinPad();
    EXPECT_FALSE(r.result);
    std::vector<std::string> expected{kWaiting, kHidden};
    for (const std::string& text : GetParam().notices) {
        expected.push_back("message: " + text);
    }
    EXPECT_THAT(dialogs(), ElementsAreArray(expected));
    EXPECT_EQ(form->callState().stCodigo, "") << "the entry stays as it was";
}

// Texts shared by several result codes.
const std::string kIpInv = "Endereço IP inválido ou não resolvido.";
const std::string kLojaInv = "Código da loja inválido.";
const std::string kErroIni = "Erro na inicialização do Tcp/Ip.";

// Codes 3 and 2 share a text, as do 6, 7 and a read result of -43. Codes 4, 5, 9, 11 and -1, and a
// read cancelled on the pad (-2), show nothing after the waiting window.
INSTANTIATE_TEST_SUITE_P(
    Codes, PinPadResultTest,
    ::testing::Values(ResultCase{"Config1", "configuracao=1", {kIpInv}},
                      ResultCase{"Config2", "configuracao=2", {kLojaInv}},
                      ResultCase{"Config3ShowsTheTextOfCode2", "configuracao=3", {kLojaInv}},
                      ResultCase{"Config6", "configuracao=6", {kErroIni}},
                      ResultCase{"Config7", "configuracao=7", {kErroIni}},
                      ResultCase{"Config8",
                                 "configuracao=8",
                                 {"Não encontrou a dll CliSiTef ou ela está com problemas."}},
                      ResultCase{
                          "Config10",
                          "configuracao=10",
                          {"O PinPad não está devidamente configurado no arquivo CliSiTef.ini."}},
                      ResultCase{"Config4Silent", "configuracao=4", {}},
                      ResultCase{"Config5Silent", "configuracao=5", {}},
                      ResultCase{"Config9Silent", "configuracao=9", {}},
                      ResultCase{"Config11Silent", "configuracao=11", {}},
                      ResultCase{"ConfigNegativeSilent", "configuracao=-1", {}},
                      ResultCase{"PinPadFailure", "leitura=-43", {kErroIni}},
                      ResultCase{"CancelledOnThePinPadSilent", "leitura=-2", {}}),
    [](const auto& row) { return row.param.name; });

// The first pair fails on IDUTILTEF and the second on IDINFOCPFPINPAD. Either one alone gives the
// same refusal before the library is configured, so no call is recorded.
TEST_F(PinPadCpfTest, ATerminalNotSetUpForItNeverCallsThePinPad) {
    for (const auto& [info, tef] : {std::pair{"S", "X"}, std::pair{"N", "T"}}) {
        params.IDINFOCPFPINPAD = info;
        params.IDUTILTEF = tef;
        simulate("cpf=52998224725");
        const test::CallResult r = clickPinPad();
        EXPECT_FALSE(r.result);
        EXPECT_THAT(dialogs(), ElementsAre("message: Filial não permite digitar o CPF no PinPad "
                                           "ou não utiliza TEF Dedicado."));
        EXPECT_THAT(libraryCalls(), ::testing::IsEmpty());
    }
}

// A capture that takes its time: the form waits with the waiting window up, and the reading
// comes back whole.
TEST_F(PinPadCpfTest, ASlowCaptureKeepsTheWaitingWindowUpUntilItEnds) {
    // demora_ms makes the simulator take 300 ms. The call must not return sooner, and the dialogs
    // are still exactly the waiting window and its removal.
    simulate("cpf=52998224725\ndemora_ms=300");
    const auto start = std::chrono::steady_clock::now();
    const test::CallResult r = clickPinPad();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(r.result);
    EXPECT_THAT(dialogs(), ElementsAre(kWaiting, kHidden));
}

// The second path is a real library without the client's entry points. In both cases the waiting
// window goes and the error names the library path.
TEST_F(PinPadCpfTest, ALibraryMissingOrWithoutItsEntryPointsIsSaidClearly) {
    for (const char* library : {"/nonexistent/libclisitef.so", EXAMPLE_BADGE_DECODER}) {
        platform::peripherals::CliSiTefPinPad broken(library);
        pinPad = &broken;
        const test::CallResult r = clickPinPad();
        EXPECT_FALSE(r.result);
        ASSERT_EQ(dialogs().size(), 3u);
        EXPECT_EQ(dialogs()[1], kHidden) << "the waiting window goes";
        EXPECT_THAT(dialogs()[2], HasSubstr(library));
    }
}

// Code 3 selects code 2's message, and 0 selects none.
TEST(PinPadConfigurationTest, EveryCodeSelectsItsMessage) {
    EXPECT_EQ(devices::configurationMessageKey(3), devices::configurationMessageKey(2));
    EXPECT_EQ(devices::configurationMessageKey(0), std::nullopt);
}

}  // namespace
}  // namespace consumidor
