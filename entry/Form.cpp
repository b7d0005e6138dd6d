/*
 * Builds the consumer form and routes its events. The constructor binds each control member to the
 * entry of that name in the declared form description and each query to the shared database, then
 * runs FormCreate. A click resolves to a handler by the control's name, is dropped unless the
 * control and all its parents up to the form are enabled, visible and inside the form, and then
 * runs through guarded, as key events do. guarded turns any std::exception into a warning and
 * swallows SilentAbort. FormActivate does its work only on the first activation after
 * InicializaForm sets PrimeiraAtivacao.
 */
#include <string>

#include "entry/FormDescription.h"
#include "entry/SilentAbort.h"
#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

using platform::MessageKind;

// Every control reference is looked up in controls_, and members are initialised in their
// declaration order, so controls_ must be declared before all of them in the class; FormCreate
// runs last, once every member exists.
TfrmInfConsumidor::TfrmInfConsumidor(const FormContext& context)
    : context_(context),
      ui_(context.ui),
      log_(context.home, context.ui),
      controls_(consumerFormDescription()),
      frm(controls_["frmInfConsumidor"]),
      lblCabec(controls_["lblCabec"]),
      lblTexto(controls_["lblTexto"]),
      lblInforma(controls_["lblInforma"]),
      lblValidaCons(controls_["lblValidaCons"]),
      lblCodCli(controls_["lblCodCli"]),
      lblCodCliente(controls_["lblCodCliente"]),
      lblNomeFant(controls_["lblNomeFant"]),
      lblCliente(controls_["lblCliente"]),
      lblRazSoc(controls_["lblRazSoc"]),
      lblRazSocCli(controls_["lblRazSocCli"]),
      lblCodTela(controls_["lblCodTela"]),
      tcbPesquisa(controls_["tcbPesquisa"]),
      tcbCorrigeConsumidor(controls_["tcbCorrigeConsumidor"]),
      tcbCadCons(controls_["tcbCadCons"]),
      spbCredPes(controls_["spbCredPes"]),
      blbListaPresenca(controls_["blbListaPresenca"]),
      blbImpCatraca(controls_["blbImpCatraca"]),
      sbtAualizar(controls_["sbtAualizar"]),
      btnCPFPinPad(controls_["btnCPFPinPad"]),
      sbtcancelar(controls_["sbtcancelar"]),
      sbtCorrigir(controls_["sbtCorrigir"]),
      sbtEnter(controls_["sbtEnter"]),
      sbtPonto(controls_["sbtPonto"]),
      sbtVirgula(controls_["sbtVirgula"]),
      pnlCadRapido(controls_["pnlCadRapido"]),
      lblCodCons(controls_["lblCodCons"]),
      lblCpf(controls_["lblCpf"]),
      bdsCodCons(controls_["bdsCodCons"]),
      bdsCpf(controls_["bdsCpf"]),
      pnlMecanicaBen(controls_["pnlMecanicaBen"]),
      tmrDigitaCracha(controls_["tmrDigitaCracha"]),
      adcConsumidor(context.database),
      adqVenBandeijao(context.database, "adqVenBandeijao"),
      adqValCampanha(context.database, "adqValCampanha"),
      qryClientePrin(context.database, "qryClientePrin"),
      adqVdCons(context.database, "adqVdCons"),
      adqVdConsCodE(context.database, "adqVdConsCodE"),
      adqVdConsZero(context.database, "adqVdConsZero"),
      adqVdConsTel(context.database, "adqVdConsTel"),
      adqBuscaConsumidor(context.database, "adqBuscaConsumidor"),
      adqConsApiCracha(context.database, "adqConsApiCracha"),
      adqPesqDigital(context.database, "adqPesqDigital"),
      adqTipoCons(context.database, "adqTipoCons"),
      adqTipoConsFili(context.database, "adqTipoConsFili"),
      adqQtdeCons(context.database, "adqQtdeCons"),
      adqCons(context.database, "adqCons"),
      adqConsAt(context.database, "adqConsAt"),
      adqConsIniciais(context.database, "adqConsIniciais"),
      adqPesqCons(context.database, "adqPesqCons"),
      acmInsCons(context.database, "acmInsCons") {
    FormCreate();
}

void TfrmInfConsumidor::FormCreate() {
    // The captions are declared in Portuguese, the only language the tills run in, so there
    // is nothing to translate; the application's title names the window.
    frm.setCaption(context_.applicationTitle);
}

// The whole form goes to ui_ to be run modally; Close asks ui_ to end that run.
void TfrmInfConsumidor::ShowModal() { ui_.runModal(*this); }

void TfrmInfConsumidor::Close() { ui_.close(); }

void TfrmInfConsumidor::FormShow() {
    // A window opened by a plug-in may otherwise stay behind the host's window.
    ui_.bringToFront();
}

// The keys are first all enabled, so that nothing disabled in an earlier call carries over, and
// then narrowed: the disabled-keypad rule, then the total-only rule. Example: with keypads enabled
// and IDHABCAIXAVENDA "TOT", sbt0 to sbt9 end disabled while sbtEnter stays enabled.
void TfrmInfConsumidor::FormActivate() {
    if (!PrimeiraAtivacao) {
        return;
    }
    enableRange("sbt", 0, 9, true);
    for (platform::Control* c : {&sbtCorrigir, &sbtEnter, &tcbPesquisa, &lblCodCli, &lblNomeFant,
                                 &lblRazSoc, &tcbCorrigeConsumidor}) {
        c->setEnabled(true);
    }
    lblCabec.setCaption("Consumidor");
    if (keypadsDisabled()) {
        enableRange("sbt", 0, 9, false);
        enableRange("scd", 0, 10, false);
        for (platform::Control* c : {&sbtCorrigir, &sbtEnter, &tcbPesquisa, &lblCodCli,
                                     &lblNomeFant, &lblRazSoc, &tcbCorrigeConsumidor}) {
            c->setEnabled(false);
        }
    }
    if (IDHABCAIXAVENDA == "TOT") {
        // Sales by total only: no consumer typing, but Enter stays for device readings.
        enableRange("sbt", 0, 9, false);
        for (platform::Control* c : {&sbtCorrigir, &tcbPesquisa, &sbtPonto, &sbtVirgula,
                                     &blbImpCatraca, &blbListaPresenca, &tcbCorrigeConsumidor}) {
            c->setEnabled(false);
        }
    }
    // The prompt is set before the readers start; the flag is cleared last, so later activations
    // in the same call change nothing.
    InformaConsumidor();
    Leitor();
    PrimeiraAtivacao = false;
}

// Both ends are included and names are the prefix plus the decimal number: ("scd", 0, 10) reaches
// the 11 controls scd0 to scd10.
void TfrmInfConsumidor::enableRange(std::string_view prefix, int first, int last, bool on) {
    for (int i = first; i <= last; ++i) {
        controls_[std::string(prefix) + std::to_string(i)].setEnabled(on);
    }
}

// A plain notice, not a question, tagged with IDESQUEMA; Pergunta instead asks a question and
// returns the operator's answer.
void TfrmInfConsumidor::Aviso(const std::string& text, MessageKind kind) {
    ui_.message({text, false, kind, IDESQUEMA});
}

bool TfrmInfConsumidor::Pergunta(const std::string& text) {
    return ui_.message({text, true, MessageKind::Information, ""});
}

// Event dispatch --------------------------------------------------------------------------

TfrmInfConsumidor::Handler TfrmInfConsumidor::clickHandler(std::string_view control) {
    using F = TfrmInfConsumidor;
    struct Entry {
        std::string_view control;
        Handler handler;
    };
    // The first exact name match wins, and several controls share one action. scd10 is listed here
    // because the digit rule below accepts four-character names only.
    static constexpr Entry kHandlers[] = {
        {"sbtEnter", [](F& f, std::string_view) { f.tcbEnterClick(); }},
        {"sbtCorrigir", [](F& f, std::string_view) { f.tcbCorrigirClick(); }},
        {"scd10", [](F& f, std::string_view) { f.tcbCorrigirClick(); }},
        {"sbtcancelar", [](F& f, std::string_view) { f.sbtCancelarClick(); }},
        {"sbtFechar", [](F& f, std::string_view) { f.sbtCancelarClick(); }},
        {"sbtPonto", [](F& f, std::string_view) { f.sbtPontoClick(); }},
        {"btnPontoFidelidade", [](F& f, std::string_view) { f.sbtPontoClick(); }},
        {"tcbCorrigeConsumidor", [](F& f, std::string_view) { f.tcbCorrigeConsumidorClick(); }},
        {"sbtContinuar", [](F& f, std::string_view) { f.sbtContinuarClick(); }},
        {"tcbCadCons", [](F& f, std::string_view) { f.ExibirCadastroRapido(TpPanCadRapido::tpCons); }},
        {"sbtSair", [](F& f, std::string_view) { f.HabDesabControleCadRapido(true); }},
        {"btnCancelarFidelidade", [](F& f, std::string_view) { f.HabDesabControleCadRapido(true); }},
        {"btnEnterFidelidade", [](F& f, std::string_view) { f.btnEnterFidelidadeClick(); }},
        {"tcbPesquisa", [](F& f, std::string_view) { f.tcbpesquisaClick(); }},
    };
    for (const Entry& e : kHandlers) {
        if (e.control == control) {
            return e.handler;
        }
    }
    // Digit keys of the main keypad and of the quick-registration panel type their tag.
    const bool digitKey = (control.starts_with("sbt") || control.starts_with("scd")) &&
                          control.size() == 4 && control[3] >= '0' && control[3] <= '9';
    if (digitKey) {
        return [](F& f, std::string_view c) { f.sbt1Click(c); };
    }
    // No handler: click ignores the control.
    return nullptr;
}

// Walks from the control up through parents until it reaches frm or a parent name that controls_
// cannot find; frm itself is never tested. Any step that is disabled, hidden, or starts at or
// beyond kFormWidth or kFormHeight makes the control unreachable.
bool TfrmInfConsumidor::reachable(const platform::Control& c) const {
    for (const platform::Control* p = &c; p != nullptr && p != &frm;
         p = controls_.find(p->parent())) {
        const bool insideForm = p->left() < kFormWidth && p->bounds().top < kFormHeight;
        if (!p->enabled() || !p->visible() || !insideForm) {
            return false;
        }
    }
    return true;
}

// Unknown names, controls missing from the description and unreachable controls are dropped
// without any message.
void TfrmInfConsumidor::click(std::string_view control) {
    const Handler handler = clickHandler(control);
    const platform::Control* c = controls_.find(control);
    if (handler == nullptr || c == nullptr || !reachable(*c)) {
        return;
    }
    guarded([&] { handler(*this, control); });
}

void TfrmInfConsumidor::keyDown(int key, platform::ShiftState shift) {
    guarded([&] { FormKeyDown(key, shift); });
}

void TfrmInfConsumidor::keyPress(char ch) {
    guarded([&] { FormKeyPress(ch); });
}

// SilentAbort ends the handler with nothing shown; any other std::exception becomes a warning with
// its text, and exceptions not derived from std::exception pass on to the caller.
void TfrmInfConsumidor::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // Already reported by whoever refused.
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
}

}  // namespace consumidor
