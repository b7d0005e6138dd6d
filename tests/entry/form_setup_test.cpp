// The form's set-up on each call: controls derived from the parameters and the mode, and
// the client preset by the host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/FormFixture.h"

namespace consumidor {
namespace {

using ::testing::ElementsAre;

// Each test runs calls that are cancelled at once and then reads the state the set-up left on the
// form.
class FormSetup : public test::FormFixture {
protected:
    // One call, cancelled at once; the form's state is what the set-up left.
    void runCancelled(const std::string& mode = "VENDA", const std::string& ordem = "1",
                      const std::string& output8 = "") {
        start("click sbtcancelar");
        // The fourth argument is the host's output 8, the preset client code that the
        // printer-prefix tests pass in.
        last = call(mode, ordem, "", output8);
    }
    // This only works after a call, since it reads form->controls().
    const platform::Control& control(const std::string& name) { return form->controls()[name]; }

    test::CallResult last;
};

// Each case resets the parameters to a fixed baseline, applies its own change and checks one
// control's enabled and visible flags. For example, IDTPTELAVE "7" overrides IDPEREDTCONSFCXA "S"
// and hides spbCredPes, and the turnstile import button shows in VENDA but is enabled only in
// "Passe o crachá".
TEST_F(FormSetup, ControlsFollowTheParametersAndTheMode) {
    const struct {
        const char* name;
        std::function<void(TerminalParameters&)> set;
        std::string mode;
        std::string control;
        bool enabled;
        bool visible;
    } cases[] = {
        {"edit allowed", [](auto& p) { p.IDPEREDTCONSFCXA = "S"; }, "VENDA", "spbCredPes", true,
         true},
        {"tray-service till forbids editing",
         [](auto& p) {
             p.IDPEREDTCONSFCXA = "S";
             p.IDTPTELAVE = "7";
         },
         "VENDA", "spbCredPes", false, false},
        {"turnstile import in badge mode", [](auto& p) { p.IDEXIBTNIMPCTFS = "S"; },
         "Passe o crachá", "blbImpCatraca", true, true},
        {"turnstile import needs badge mode", [](auto& p) { p.IDEXIBTNIMPCTFS = "S"; }, "VENDA",
         "blbImpCatraca", false, true},
        {"presence list in badge mode", [](auto& p) { p.IDEXIBTNLISPRFS = "S"; }, "Passe o crachá",
         "blbListaPresenca", true, true},
        {"loyalty refresh", [](auto& p) { p.IDCONSCAMPFIDEL = "S"; }, "VENDA", "sbtAualizar", true,
         true},
        {"no loyalty refresh", [](auto& p) { p.IDCONSCAMPFIDEL = "N"; }, "VENDA", "sbtAualizar",
         true, false},
        {"PIN pad CPF", [](auto& p) { p.IDHABCPFPINPAD = "S"; }, "VENDA", "btnCPFPinPad", true,
         true},
        {"device identification disables digits", [](auto& p) { p.IDPERDIGCONS = "S"; }, "VENDA",
         "sbt5", false, true},
        {"device identification disables panel keys", [](auto& p) { p.IDPERDIGCONS = "S"; },
         "VENDA", "scd10", false, true},
        {"PIN pad disables Enter", [](auto& p) { p.IDHABCPFPINPAD = "S"; }, "VENDA", "sbtEnter",
         false, true},
        {"sales by total disable digits", [](auto& p) { p.IDHABCAIXAVENDA = "TOT"; }, "VENDA",
         "sbt1", false, true},
        {"sales by total keep Enter", [](auto& p) { p.IDHABCAIXAVENDA = "TOT"; }, "VENDA",
         "sbtEnter", true, true},
        {"digits otherwise enabled", [](auto&) {}, "VENDA", "sbt9", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting params on every pass keeps one case's settings from leaking into the next.
        params = {};
        params.IDESQUEMA = "400";
        params.CDFILIAL = "0001";
        // The IDPERDIGCONS and IDHABCPFPINPAD baselines are explicit "N", so the cases that switch
        // them on start from a known off state.
        params.IDPERDIGCONS = "N";
        params.IDHABCPFPINPAD = "N";
        c.set(params);
        runCancelled(c.mode);
        EXPECT_EQ(control(c.control).enabled(), c.enabled);
        EXPECT_EQ(control(c.control).visible(), c.visible);
    }
}

// A campaign of kind 'C' linked to branch 0001 enables quick registration in VENDA, but the
// CONSULTA call on the same data leaves it disabled.
TEST_F(FormSetup, QuickRegistrationNeedsACampaignOutsideTheBalanceEnquiry) {
    sql("INSERT INTO CAMPANHA (CDCAMPANHA, IDCAMPANHA) VALUES ('10', 'C');"
        "INSERT INTO FILICAMPANHA (CDFILIAL, CDCAMPANHA) VALUES ('0001', '10');");
    runCancelled("VENDA");
    EXPECT_TRUE(control("tcbCadCons").enabled());
    runCancelled("CONSULTA");
    EXPECT_FALSE(control("tcbCadCons").enabled());
}

// The panel's position, the field and label colours and the tpNull mode are what every set-up
// assigns, whatever the previous call left.
TEST_F(FormSetup, TheQuickRegistrationPanelStartsClosedWithTheCardFieldActive) {
    runCancelled();
    EXPECT_EQ(control("pnlCadRapido").left(), 704);
    EXPECT_EQ(control("bdsCodCons").colour(), 0x808080u);
    EXPECT_EQ(control("bdsCpf").colour(), 0xFFFFFFu);
    EXPECT_EQ(control("lblCpf").fontColour(), 0x808080u);
    EXPECT_EQ(form->ModoCadRapido(), loyalty::TpPanCadRapido::tpNull);
}

// The till row with IDTPTELAVE '7' turns on VendaBandeijao, and the two exclusion flags narrow
// stSitConsumi to "1".
TEST_F(FormSetup, SituationFilterAndTraySaleComeFromTheParameters) {
    sql("INSERT INTO CAIXA (CDFILIAL, CDCAIXA, CDLOJA, IDTPTELAVE) VALUES "
        "('0001','001','01','7');");
    params.IDEXCONSATFIL = "S";
    params.IDEXCONSATGER = "S";
    runCancelled();
    EXPECT_EQ(form->callState().stSitConsumi, "1");
    EXPECT_TRUE(form->packageState().VendaBandeijao);
}

// The quantity typed after F3 stays on the form while the call lasts and is gone on the next
// call; a tray-service till asks for none.
TEST_F(FormSetup, TheQuantityTypedAfterF3IsShownUntilTheCallEnds) {
    const struct {
        const char* name;
        std::string answer;
        std::string shown;
    } cases[] = {
        {"typed", "answer text 3", "Quantidade: 3"},
        {"dialog left", "answer cancel", "Quantidade: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // After F3 and the dialog answer, the two cancels end the two calls of each case.
        start("key F3\n" + c.answer + "\n+100 click sbtcancelar\n+100 click sbtcancelar");
        last = call();
        EXPECT_TRUE(control("lblQuantidade").visible());
        EXPECT_EQ(control("lblQuantidade").caption(), c.shown);
        // The second call rebuilds the set-up, so the label hidden here shows that the quantity
        // does not carry over.
        last = call();
        EXPECT_FALSE(control("lblQuantidade").visible()) << "the next call starts without one";
    }
    // The tray-service till is added only after the loop, so the loop's cases run on an ordinary
    // till.
    sql("INSERT INTO CAIXA (CDFILIAL, CDCAIXA, CDLOJA, IDTPTELAVE) VALUES "
        "('0001','001','01','7');");
    start("key F3\n+100 click sbtcancelar");
    last = call();
    EXPECT_FALSE(control("lblQuantidade").visible());
    EXPECT_THAT(dialogs(), ::testing::IsEmpty());
}

// Printer types 30 and 16 prefix "C" to the host's code, turning 000002 into C000002, while 31
// leaves the code as given; each result appears both in output 8 and on lblCodCliente.
TEST_F(FormSetup, TheHostsClientIsLookedUpWithThePrinterPrefix) {
    const struct {
        int printer;
        std::string typed;
        std::string code;
    } cases[] = {{30, "000002", "C000002"}, {16, "000002", "C000002"}, {31, "000001", "000001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        params.IDTIPOIMPFIS = c.printer;
        runCancelled("VENDA", "2", c.typed);
        EXPECT_THAT(dialogs(), ElementsAre());
        EXPECT_EQ(last.output(8), c.code);
        EXPECT_EQ(form->formControls().lblCodCliente.caption(), c.code);
    }
    // These outputs come from the last case, client 000001 under printer type 31.
    EXPECT_EQ(last.output(9), "Metalúrgica Exemplo Ltda.");
    EXPECT_EQ(last.output(10), "Metalúrgica Exemplo");
    EXPECT_EQ(last.output(3), "11.222.333/0001-81");
}

// With printer type 31 no prefix is added, so 000002 is looked up as typed, is not found and
// switches the entry to client codes with a "400" record.
TEST_F(FormSetup, AnUnknownPresetClientSwitchesToClientEntry) {
    params.IDTIPOIMPFIS = 31;
    runCancelled("VENDA", "2", "000002");
    EXPECT_THAT(dialogs(), ElementsAre("message: Cliente não cadastrado."));
    EXPECT_EQ(ui->records()[0].screenCode, "400");
    EXPECT_EQ(form->formControls().lblTexto.caption(), "Cód. Cliente");
}

TEST_F(FormSetup, ConsumerFirstLeavesTheEntryOnConsumerCodes) {
    runCancelled();
    EXPECT_EQ(form->formControls().tcbPesquisa.caption(), "Pesquisar\nConsumidor");
    EXPECT_EQ(form->formControls().lblTexto.caption(), "Informe o consumidor");
    // rfind with position 0 matches only at the start, so this is a prefix test on the screen code
    // caption.
    EXPECT_EQ(form->formControls().lblCodTela.caption().rfind("REV00400", 0), 0u);
}

// The telephone enquiry with no consumer fails with its message before any window event.
TEST_F(FormSetup, TelephoneEnquiryRunsBeforeAnyWindow) {
    start();
    const test::CallResult r = call("CONSULTA_TEL", "1", "", "", "A");
    EXPECT_FALSE(r.result);
    EXPECT_THAT(dialogs(), ElementsAre("message: Consumidor deve ser informado."));
    EXPECT_THAT(ui->windowEvents(), ElementsAre());
}

// Dropping PARAVEND makes the settings read fail. The set-up records the error naming the table,
// still runs to the cancel, and leaves both badge services off.
TEST_F(FormSetup, ABadgeServiceSettingsErrorIsShownAndTheSetUpGoesOn) {
    sql("DROP TABLE PARAVEND;");
    runCancelled();
    ASSERT_EQ(ui->records().size(), 1u);
    EXPECT_THAT(ui->records()[0].text, ::testing::HasSubstr("PARAVEND"));
    EXPECT_FALSE(form->badgeServices().crachaApiEnabled());
    EXPECT_FALSE(form->badgeServices().seniorApiEnabled());
}

// A PARAVEND row for branch 0001 and client 000001 with both flags 'S' turns both services on.
TEST_F(FormSetup, TheBadgeServiceSettingsAreKept) {
    sql("INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, IDUTLAPICRACHA, CDURLAPICRACHA, "
        "CDAPIKEYCRACHA, IDUTLAPISENIOR, CDURLAPISENIOR) VALUES "
        "('0001', '000001', 'S', 'https://crachas.example/api', 'k1', 'S', "
        "'https://rh.example/ws');");
    runCancelled();
    EXPECT_TRUE(form->badgeServices().crachaApiEnabled());
    EXPECT_TRUE(form->badgeServices().seniorApiEnabled());
}

}  // namespace
}  // namespace consumidor
