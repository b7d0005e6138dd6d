#include <string>

#include "entry/FormDescription.h"
#include "entry/SilentAbort.h"
#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

using platform::MessageKind;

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
      adcConsumidor(context.database),
      adqVenBandeijao(context.database, "adqVenBandeijao"),
      adqValCampanha(context.database, "adqValCampanha"),
      qryClientePrin(context.database, "qryClientePrin") {
    FormCreate();
}

void TfrmInfConsumidor::FormCreate() {
    // The captions are declared in Portuguese, the only language the tills run in, so there
    // is nothing to translate; the application's title names the window.
    frm.setCaption(context_.applicationTitle);
}

void TfrmInfConsumidor::ShowModal() { ui_.runModal(*this); }

void TfrmInfConsumidor::Close() { ui_.close(); }

void TfrmInfConsumidor::FormShow() {
    // A window opened by a plug-in may otherwise stay behind the host's window.
    ui_.bringToFront();
}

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
    InformaConsumidor();
    Leitor();
    PrimeiraAtivacao = false;
}

void TfrmInfConsumidor::enableRange(std::string_view prefix, int first, int last, bool on) {
    for (int i = first; i <= last; ++i) {
        controls_[std::string(prefix) + std::to_string(i)].setEnabled(on);
    }
}

void TfrmInfConsumidor::Aviso(const std::string& text, MessageKind kind) {
    ui_.message({text, false, kind, IDESQUEMA});
}

bool TfrmInfConsumidor::Pergunta(const std::string& text) {
    return ui_.message({text, true, MessageKind::Information, ""});
}

// Event dispatch --------------------------------------------------------------------------

TfrmInfConsumidor::Handler TfrmInfConsumidor::clickHandler(std::string_view control) {
    struct Entry {
        std::string_view control;
        Handler handler;
    };
    static constexpr Entry kHandlers[] = {
        {"sbtEnter", &TfrmInfConsumidor::tcbEnterClick},
        {"sbtcancelar", &TfrmInfConsumidor::sbtCancelarClick},
    };
    for (const Entry& e : kHandlers) {
        if (e.control == control) {
            return e.handler;
        }
    }
    return nullptr;
}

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

void TfrmInfConsumidor::click(std::string_view control) {
    const Handler handler = clickHandler(control);
    const platform::Control* c = controls_.find(control);
    if (handler == nullptr || c == nullptr || !reachable(*c)) {
        return;
    }
    guarded([&] { (this->*handler)(); });
}

void TfrmInfConsumidor::keyDown(int /*key*/, platform::ShiftState /*shift*/) {}

void TfrmInfConsumidor::keyPress(char /*ch*/) {}

template <typename F>
void TfrmInfConsumidor::guarded(F&& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // Already reported by whoever refused.
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
}

}  // namespace consumidor
