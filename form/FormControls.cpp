/*
 * Builds the control model from the form description and binds a reference to each control the
 * behaviour names. Its helpers enable numbered control ranges, tell whether the quick-registration
 * panel is open from its left edge, and decide whether a click would reach a control by checking
 * the control and each of its parents.
 */
#include "form/FormControls.h"

#include <string>

#include "form/FormDescription.h"

namespace consumidor::form {

// model is declared first, so it exists before any reference below is bound into it.
FormControls::FormControls()
    : model(consumerFormDescription()),
      frm(model["frmInfConsumidor"]),
      lblCabec(model["lblCabec"]),
      lblTexto(model["lblTexto"]),
      lblInforma(model["lblInforma"]),
      lblValidaCons(model["lblValidaCons"]),
      lblCodCli(model["lblCodCli"]),
      lblCodCliente(model["lblCodCliente"]),
      lblNomeFant(model["lblNomeFant"]),
      lblCliente(model["lblCliente"]),
      lblRazSoc(model["lblRazSoc"]),
      lblRazSocCli(model["lblRazSocCli"]),
      lblCodTela(model["lblCodTela"]),
      lblQuantidade(model["lblQuantidade"]),
      tcbPesquisa(model["tcbPesquisa"]),
      tcbCorrigeConsumidor(model["tcbCorrigeConsumidor"]),
      tcbCadCons(model["tcbCadCons"]),
      spbCredPes(model["spbCredPes"]),
      blbListaPresenca(model["blbListaPresenca"]),
      blbImpCatraca(model["blbImpCatraca"]),
      sbtAualizar(model["sbtAualizar"]),
      btnCPFPinPad(model["btnCPFPinPad"]),
      sbtcancelar(model["sbtcancelar"]),
      sbtCorrigir(model["sbtCorrigir"]),
      sbtEnter(model["sbtEnter"]),
      sbtPonto(model["sbtPonto"]),
      sbtVirgula(model["sbtVirgula"]),
      pnlCadRapido(model["pnlCadRapido"]),
      lblCodCons(model["lblCodCons"]),
      lblCpf(model["lblCpf"]),
      bdsCodCons(model["bdsCodCons"]),
      bdsCpf(model["bdsCpf"]),
      pnlMecanicaBen(model["pnlMecanicaBen"]),
      tmrDigitaCracha(model["tmrDigitaCracha"]) {}

// For example, ("sbt", 0, 9, true) enables sbt0 to sbt9; a first greater than last does nothing.
void FormControls::enableRange(std::string_view prefix, int first, int last, bool on) {
    for (int i = first; i <= last; ++i) {
        model[std::string(prefix) + std::to_string(i)].setEnabled(on);
    }
}

bool FormControls::cadRapidoAberto() const {
    // An exact match is required: any other left edge, including one partway across, counts as
    // closed.
    return pnlCadRapido.left() == kCadRapidoOpenLeft;
}

bool FormControls::reachable(const platform::Control& c) const {
    // Walks up the parent chain until it reaches frm, which is itself not checked, or a parent
    // name the model lacks. Only the left and top edges are compared with the form's size, so the
    // panel moved to left 704 makes every control inside it unreachable.
    for (const platform::Control* p = &c; p != nullptr && p != &frm; p = model.find(p->parent())) {
        const bool insideForm = p->left() < kFormWidth && p->bounds().top < kFormHeight;
        if (!p->enabled() || !p->visible() || !insideForm) {
            return false;
        }
    }
    return true;
}

}  // namespace consumidor::form
