#include "loyalty/QuickRegistration.h"

#include "core/Documents.h"
#include "core/Text.h"
#include "form/FormDescription.h"
#include "form/SilentAbort.h"

namespace consumidor::loyalty {

using core::CPFOk;
using core::EmptyString;
using form::kBlack;
using form::kGrey;
using form::kWhite;
namespace vk = platform::vk;

namespace {

// Longest card number and CPF typed into the panel.
constexpr std::size_t kMaxCardNumber = 10;
constexpr std::size_t kMaxCpf = 11;

}  // namespace

void QuickRegistration::ExibirCadastroRapido(TpPanCadRapido mode) {
    call_.CadRapidoRealizado = false;
    CampoCadRapido_ = 0;
    HabDesabControleCadRapido(false);
    ModoCadRapido_ = mode;
    platform::Control& card = controls_.model["lblConsCadRapCartao"];
    platform::Control& cpf = controls_.model["lblConsCadRapCpf"];
    platform::Control& title = controls_.model["lblTituloCadCons"];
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

void QuickRegistration::HabDesabControleCadRapido(bool close) {
    call_.stCodigo.clear();
    controls_.lblCodCons.setCaption("");
    controls_.lblCpf.setCaption("");
    if (close) {
        controls_.pnlCadRapido.moveTo(form::kCadRapidoClosedLeft, form::kCadRapidoClosedTop);
    } else {
        controls_.pnlCadRapido.moveTo(form::kCadRapidoOpenLeft, form::kCadRapidoOpenTop);
    }
    controls_.enableRange("sbt", 0, 9, close);
    if (params_.keypadsDisabled()) {
        controls_.enableRange("scd", 0, 10, close);
    }
    form::FormControls& c = controls_;
    for (platform::Control* control :
         {&c.sbtCorrigir, &c.sbtEnter, &c.sbtcancelar, &c.tcbPesquisa, &c.lblCodCli, &c.lblNomeFant,
          &c.lblRazSoc, &c.tcbCorrigeConsumidor, &c.tcbCadCons}) {
        control->setEnabled(close);
    }
    paintCadRapidoFields();
    if (close) {
        ModoCadRapido_ = TpPanCadRapido::tpNull;
    }
}

void QuickRegistration::AtualizaCadRapido() {
    (CampoCadRapido_ == 1 ? controls_.lblCpf : controls_.lblCodCons).setCaption(call_.stCodigo);
}

void QuickRegistration::btnEnterFidelidadeClick() {
    if (ModoCadRapido_ == TpPanCadRapido::tpNull) {
        Aviso("Nenhuma opção de cadastro selecionada.");
    }
}

void QuickRegistration::Vd_Cpf() {
    const std::string cpf = controls_.lblCpf.caption();
    if (EmptyString(cpf)) {
        return;
    }
    const bool repeatedDigit =
        cpf.size() == 11 && cpf.find_first_not_of(cpf[0]) == std::string::npos;
    if (cpf.size() == 11 && !repeatedDigit && CPFOk(cpf)) {
        return;
    }
    ui().message({Msg("CPF_NCAD"), false, platform::MessageKind::Error, "002"});
    controls_.lblCpf.setCaption("");
    call_.stCodigo.clear();
    CampoCadRapido_ = 1;
    controls_.bdsCpf.setColour(kGrey);
    controls_.lblCpf.setFontColour(kBlack);
    controls_.bdsCodCons.setColour(kWhite);
    controls_.lblCodCons.setFontColour(kGrey);
    throw form::SilentAbort();
}

void QuickRegistration::CadastarSenhaConsumidor() {
    ExibirCadastroRapido(TpPanCadRapido::tpSenhaCons);
    SenhaNova_.clear();
    SenhaConfirmacao_.clear();
    CampoCadRapido_ = 0;
}

platform::Control& QuickRegistration::passwordField() {
    return CampoCadRapido_ == 0 ? controls_.lblCodCons : controls_.lblCpf;
}

std::string& QuickRegistration::passwordText() {
    return CampoCadRapido_ == 0 ? SenhaNova_ : SenhaConfirmacao_;
}

bool QuickRegistration::typePassword(char key) {
    if (ModoCadRapido_ != TpPanCadRapido::tpSenhaCons) {
        return false;
    }
    const bool control = key == vk::Backspace || key == vk::Enter || key == vk::Escape;
    if (!control && key != '+' && key != '-') {
        platform::Control& field = passwordField();
        field.setCaption(field.caption() + "*");
        passwordText() += key;
    }
    return true;
}

bool QuickRegistration::erasePassword() {
    if (ModoCadRapido_ != TpPanCadRapido::tpSenhaCons) {
        return false;
    }
    platform::Control& field = passwordField();
    std::string caption = field.caption();
    if (!caption.empty()) {
        caption.pop_back();
    }
    field.setCaption(caption);
    std::string& hidden = passwordText();
    if (!hidden.empty()) {
        hidden.pop_back();
    }
    return true;
}

void QuickRegistration::enterKey(platform::ShiftState shift) {
    if (CampoCadRapido_ == 0) {
        btnEnterFidelidadeClick();
    } else if (CampoCadRapido_ == 1) {
        if (ModoCadRapido_ != TpPanCadRapido::tpSenhaCons) {
            Vd_Cpf();
        }
        btnEnterFidelidadeClick();
    } else if (shift.ctrl) {
        btnEnterFidelidadeClick();
    }
}

std::size_t QuickRegistration::fieldLimit() const {
    return CampoCadRapido_ == 0 ? kMaxCardNumber : kMaxCpf;
}

void QuickRegistration::startCall() {
    CampoCadRapido_ = 0;
    controls_.pnlCadRapido.moveTo(form::kCadRapidoClosedLeft, form::kCadRapidoClosedTop);
    controls_.lblCodCons.setCaption("");
    controls_.lblCpf.setCaption("");
}

void QuickRegistration::paintCadRapidoFields() {
    controls_.bdsCodCons.setColour(kGrey);
    controls_.lblCodCons.setFontColour(kBlack);
    controls_.lblCpf.setFontColour(kGrey);
    controls_.bdsCpf.setColour(kWhite);
}

}  // namespace consumidor::loyalty
