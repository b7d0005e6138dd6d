// The quick-registration panel: opened over the main keypad to key a loyalty card and a CPF,
// or, in its second mode, a new consumer password. It is never hidden, only moved beyond the
// form's right edge, and the keyboard tells it is open by its left edge.

#include "entry/FormDescription.h"
#include "entry/SilentAbort.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Documents.h"
#include "core/Text.h"

namespace consumidor {

using core::CPFOk;
using core::EmptyString;

void TfrmInfConsumidor::ExibirCadastroRapido(TpPanCadRapido mode) {
    CadRapidoRealizado = false;
    CampoCadRapido = 0;
    HabDesabControleCadRapido(false);
    ModoCadRapido = mode;
    platform::Control& card = controls_["lblConsCadRapCartao"];
    platform::Control& cpf = controls_["lblConsCadRapCpf"];
    platform::Control& title = controls_["lblTituloCadCons"];
    if (mode == TpPanCadRapido::tpCons) {
        card.setCaption("Nr. Cartão Fidelidade:");
        cpf.setCaption("CPF:");
        title.setCaption("Cadastro Rápido");
    } else if (mode == TpPanCadRapido::tpSenhaCons) {
        card.setCaption("Informe a nova senha:");
        cpf.setCaption("Confirme a senha:");
        title.setCaption("Inclusão de senha");
    }
}

// true closes the panel and gives the main keys back; false opens it over them.
void TfrmInfConsumidor::HabDesabControleCadRapido(bool close) {
    stCodigo.clear();
    lblCodCons.setCaption("");
    lblCpf.setCaption("");
    if (close) {
        pnlCadRapido.moveTo(kCadRapidoClosedLeft, kCadRapidoClosedTop);
    } else {
        pnlCadRapido.moveTo(kCadRapidoOpenLeft, kCadRapidoOpenTop);
    }
    enableRange("sbt", 0, 9, close);
    if (keypadsDisabled()) {
        enableRange("scd", 0, 10, close);
    }
    for (platform::Control* c : {&sbtCorrigir, &sbtEnter, &sbtcancelar, &tcbPesquisa, &lblCodCli,
                                 &lblNomeFant, &lblRazSoc, &tcbCorrigeConsumidor, &tcbCadCons}) {
        c->setEnabled(close);
    }
    paintCadRapidoFields();
    if (close) {
        ModoCadRapido = TpPanCadRapido::tpNull;
    }
}

void TfrmInfConsumidor::AtualizaCadRapido() {
    (CampoCadRapido == 1 ? lblCpf : lblCodCons).setCaption(stCodigo);
}

void TfrmInfConsumidor::btnEnterFidelidadeClick() {
    if (ModoCadRapido == TpPanCadRapido::tpNull) {
        Aviso("Nenhuma opção de cadastro selecionada.");
    }
}

// A CPF that cannot be right is refused on the spot: the field is cleared for retyping and
// the action that asked ends without a second message.
void TfrmInfConsumidor::Vd_Cpf() {
    const std::string cpf = lblCpf.caption();
    if (EmptyString(cpf)) {
        return;
    }
    const bool repeatedDigit = cpf.size() == 11 && cpf.find_first_not_of(cpf[0]) == std::string::npos;
    if (cpf.size() == 11 && !repeatedDigit && CPFOk(cpf)) {
        return;
    }
    ui_.message({Msg("CPF_NCAD"), false, platform::MessageKind::Error, "002"});
    lblCpf.setCaption("");
    stCodigo.clear();
    CampoCadRapido = 1;
    bdsCpf.setColour(kGrey);
    lblCpf.setFontColour(kBlack);
    bdsCodCons.setColour(kWhite);
    lblCodCons.setFontColour(kGrey);
    throw SilentAbort();
}

void TfrmInfConsumidor::CadastarSenhaConsumidor() {
    ExibirCadastroRapido(TpPanCadRapido::tpSenhaCons);
    SenhaNova.clear();
    SenhaConfirmacao.clear();
    CampoCadRapido = 0;
}

}  // namespace consumidor
