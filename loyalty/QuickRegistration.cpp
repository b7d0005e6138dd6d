/*
 * Drives the quick-registration panel: opening and closing it, drawing which of its two fields is
 * active, and taking keys in password mode. In card mode it validates the keyed card and CPF,
 * inserts the new loyalty consumer under the branch's loyalty client, and hands the new code to
 * the form. CampoCadRapido_ selects the field and ModoCadRapido_ selects the mode, and together
 * they steer Enter, Backspace and the field limit. A validation failure shows its notice and then
 * either returns false or throws SilentAbort, leaving the panel open on the field to correct. The
 * card checks are delegated to Loyalty.
 */
#include "loyalty/QuickRegistration.h"

#include <filesystem>
#include <system_error>

#include "core/Documents.h"
#include "core/Text.h"
#include "form/FormDescription.h"
#include "form/SilentAbort.h"

namespace consumidor::loyalty {

using core::Ajusta;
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

// Makes a directory the registration needs; an error names it.
void makeDirectory(const std::filesystem::path& directory) {
    // The error code is checked, and is_directory is checked as well, so the function returns only
    // when the directory is really there.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        throw std::runtime_error("Cannot create " + directory.string() +
                                 (error ? ": " + error.message() : std::string()));
    }
}

}  // namespace

QuickRegistration::QuickRegistration(const form::FormParts& parts, Loyalty& loyalty)
    : Subsystem(parts),
      loyalty_(loyalty),
      adqClienteFidelity_(parts.services.database, "adqClienteFidelity"),
      adqTravaCartao_(parts.services.database, "adqTravaCartao"),
      acmInsCons_(parts.services.database, "acmInsCons"),
      adqPesqCons_(parts.services.database, "adqPesqCons"),
      adqCons_(parts.services.database, "adqCons"),
      acmAlteraSenhaCons_(parts.services.database, "acmAlteraSenhaCons") {}

// Clears the previous call's registration flag, makes the first field active and opens the panel
// before relabelling it. In tpNull mode the labels keep their last captions.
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

// Both directions clear the typed buffer and the two captions, so the panel never shows earlier
// text. The sbt keys 0 to 9 and the listed form controls take close as their enabled state. The
// scd keys do too, but only where keypads are disabled. When closing, the mode is reset to tpNull
// after the card field is painted active.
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

// The shared typing buffer is shown on whichever field is active.
void QuickRegistration::AtualizaCadRapido() {
    (CampoCadRapido_ == 1 ? controls_.lblCpf : controls_.lblCodCons).setCaption(call_.stCodigo);
}

void QuickRegistration::btnEnterFidelidadeClick() {
    switch (ModoCadRapido_) {
        case TpPanCadRapido::tpCons:
            ExecutarCadastroConsumidor();
            break;
        case TpPanCadRapido::tpSenhaCons:
            ExecutarCadastroSenhaCons();
            break;
        case TpPanCadRapido::tpNull:
            Aviso("Nenhuma opção de cadastro selecionada.");
            break;
    }
}

// An empty CPF passes here and is reported by Vd_Campos instead. Otherwise the CPF needs 11
// characters, not all the same, and must pass CPFOk. For example, 11111111111 is refused before
// CPFOk is asked.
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
    resetField(1);
    throw form::SilentAbort();
}

// The card is fitted to 10 characters before the free-card and check-digit tests, because Loyalty
// reads the number back from this field. An exception from those database checks is shown and
// counts as a refusal.
bool QuickRegistration::Vd_Campos() {
    try {
        if (EmptyString(controls_.lblCodCons.caption())) {
            Aviso(Msg("CodCart_Ninf"));
            CampoCadRapido_ = 0;
            drawActiveField(0);
            disablePanelKeysWherePadsAreOff();
            return false;
        }
        controls_.lblCodCons.setCaption(Ajusta(controls_.lblCodCons.caption(), 10));
        if (EmptyString(controls_.lblCpf.caption())) {
            Aviso(Msg("Cpf_Ninf"));
            resetField(1);
            return false;
        }
        if (!loyalty_.Vd_CartaoFidelidade()) {
            return refuseCard("Cartao_Cad");
        }
        if (!loyalty_.Vd_CodVerificadorCartao()) {
            return refuseCard("Cartao_Inval");
        }
        return true;
    } catch (const std::exception& e) {
        Aviso(e.what());
        return false;
    }
}

bool QuickRegistration::refuseCard(std::string_view key) {
    Aviso(Msg(key));
    controls_.lblCodCons.setCaption("");
    resetField(0);
    disablePanelKeysWherePadsAreOff();
    return false;
}

void QuickRegistration::disablePanelKeysWherePadsAreOff() {
    if (params_.keypadsDisabled()) {
        controls_.enableRange("scd", 0, 10, false);
    }
}

void QuickRegistration::resetField(int campo) {
    call_.stCodigo.clear();
    CampoCadRapido_ = campo;
    drawActiveField(campo);
}

// Vd_Cpf is called before the try, so its SilentAbort leaves through the caller and not through
// this handler.
void QuickRegistration::ExecutarCadastroConsumidor() {
    Vd_Cpf();
    std::string cliente;
    std::string novoCodigo;
    try {
        if (!Vd_Campos()) {
            return;
        }
        // Closing and reopening rereads the loyalty client row. All three of its codes must be
        // filled, or the registration stops with Erro_Fidelity.
        adqClienteFidelity_.close();
        adqClienteFidelity_.open();
        cliente = adqClienteFidelity_.fieldByName("CDCLIENTEFD").asString();
        for (const char* field : {"CDCLIENTEFD", "CDCCUSCLIEFD", "CDTIPOCONSFD"}) {
            if (EmptyString(adqClienteFidelity_.fieldByName(field).asString())) {
                Aviso(Msg("Erro_Fidelity"));
                return;
            }
        }
        // The consumer code is the card followed by the CPF, fitted to 21 characters. A
        // 10-character card and an 11-character CPF fill it exactly.
        novoCodigo = Ajusta(controls_.lblCodCons.caption() + controls_.lblCpf.caption(), 21);
        if (!insertLoyaltyConsumer(novoCodigo)) {
            refuseCard("Cartao_Cad");
            return;
        }
        Aviso(Msg("Cad_Realizado"), platform::MessageKind::Information);
        // Closing the panel clears the captions, which is why the code and the client were read
        // beforehand.
        HabDesabControleCadRapido(true);
    } catch (const std::exception& e) {
        Aviso(e.what());
        return;
    }
    // Reached only after a successful insert, because every early return sits inside the try. The
    // new consumer's row is opened locally and the same method is run at the central server for
    // the branch. The code is then posted to the form, and CadRapidoRealizado marks that this call
    // registered it.
    SetCons(params_.CDFILIAL, cliente, novoCodigo, params_.DSDIRCAD, params_.IDEXCONSATFIL,
            params_.IDEXCONSATGER);
    services_.peripherals.central->runMethod("SetCons", "Cli_Rev04000", params_.CDFILIAL,
                                             params_.DSDIRCAD);
    call_.stCliPesqCons = cliente;
    call_.CadRapidoRealizado = true;
    form_.PostText(novoCodigo, true, true);
}

// The free-card test and the insert run in one transaction holding the card number, so two
// tills keying the same card at once, even with different CPFs (rows of different codes),
// register it once; the second waits for the first, finds the card taken and is told so.
bool QuickRegistration::insertLoyaltyConsumer(const std::string& consumerCode) {
    // The lock query is opened and closed at once, and the free-card test is repeated inside the
    // transaction. A card found taken leaves the lambda with inserted still false. A duplicate key
    // from the insert also returns false, while other exceptions propagate to the caller.
    bool inserted = false;
    try {
        database().transaction([&] {
            adqTravaCartao_.close();
            adqTravaCartao_.setParam("P_CDIDCONSUMID", controls_.lblCodCons.caption());
            adqTravaCartao_.open();
            adqTravaCartao_.close();
            if (!loyalty_.Vd_CartaoFidelidade()) {
                return;
            }
            const core::Value null;
            const auto& fd = adqClienteFidelity_;
            acmInsCons_.setParam("CDCLIENTE", fd.fieldByName("CDCLIENTEFD").asString());
            acmInsCons_.setParam("CDCONSUMIDOR", consumerCode);
            acmInsCons_.setParam("CDIDCONSUMID", controls_.lblCodCons.caption());
            acmInsCons_.setParam("CDEXCONSUMID", null);
            acmInsCons_.setParam("NMCONSUMIDOR", Msg("NOVO_CONS"));
            acmInsCons_.setParam("CDCCUSCLIE", fd.fieldByName("CDCCUSCLIEFD").asString());
            acmInsCons_.setParam("CDTIPOCONS", fd.fieldByName("CDTIPOCONSFD").asString());
            acmInsCons_.setParam("NMLOGINCONS", std::string());
            acmInsCons_.setParam("CDSENHASITE", std::string());
            acmInsCons_.setParam("IDATUCONSUMI", std::string("I"));
            acmInsCons_.setParam("VRLIMCREDCONS", 0.0);
            acmInsCons_.setParam("VRMAXCREDCONS", null);
            acmInsCons_.setParam("VRAVICREDCONS", null);
            acmInsCons_.setParam("IDVERSALDCON", std::string("S"));
            acmInsCons_.setParam("VRLIMDEBCONS", null);
            acmInsCons_.setParam("IDTPVENDACONS", null);
            acmInsCons_.setParam("NRCPFRESPCON", controls_.lblCpf.caption());
            acmInsCons_.setParam("IDIMPCPFCUPOM", std::string("N"));
            acmInsCons_.setParam("DTCRIACONS", ui().now());
            acmInsCons_.setParam("NRTELECONS", std::string());
            acmInsCons_.execSQL();
            inserted = true;
        });
    } catch (const db::DuplicateKey&) {
        inserted = false;
    }
    return inserted;
}

// When both flags are "S", the lookup uses client and consumer only. Otherwise the branch-scoped
// query runs with empty T-parameters. Any error, from a directory or from a query, is shown and
// goes no further, and the result is always an empty string.
std::string QuickRegistration::SetCons(const std::string& filial, const std::string& cliente,
                                       const std::string& consumidor, const std::string& directory,
                                       const std::string& branchFlag,
                                       const std::string& generalFlag) {
    try {
        const std::filesystem::path dados = std::filesystem::path(directory) / "Dados";
        makeDirectory(dados);
        makeDirectory(dados / "Cadastros");
        if (branchFlag == "S" && generalFlag == "S") {
            adqPesqCons_.close();
            adqPesqCons_.setParam("P_CDCONSUMIDOR", consumidor);
            adqPesqCons_.setParam("P_CDCLIENTE", cliente);
            adqPesqCons_.open();
        } else {
            adqCons_.close();
            adqCons_.setParam("P_CDFILIAL", filial);
            adqCons_.setParam("P_CDCONSUMIDOR", consumidor);
            adqCons_.setParam("P_TCDCONSUMIDOR", std::string());
            adqCons_.setParam("P_CDCLIENTE", cliente);
            adqCons_.setParam("P_TCDCLIENTE", std::string());
            adqCons_.open();
        }
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
    return {};
}

// Field 0 holds the new password and field 1 its confirmation. These two methods pair each masked
// caption with its hidden buffer.
platform::Control& QuickRegistration::passwordField() {
    return CampoCadRapido_ == 0 ? controls_.lblCodCons : controls_.lblCpf;
}

std::string& QuickRegistration::passwordText() {
    return CampoCadRapido_ == 0 ? SenhaNova_ : SenhaConfirmacao_;
}

// In password mode every key returns true. Backspace, Enter, Escape, '+' and '-' add nothing. Any
// other key appends '*' to the caption and the key itself to the buffer, so typing 7 and then 3
// shows ** and stores 73.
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

// Removes the last character from the caption and from the buffer separately. Each is left alone
// when it is empty, so Backspace on an empty field changes nothing.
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

// On field 1 in card mode the CPF is checked first, and that check may throw SilentAbort.
// Ctrl+Enter confirms from any other field value.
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

// Returns 10 for the first field and 11 for the second, and these limits also apply to the new
// password and its confirmation.
std::size_t QuickRegistration::fieldLimit() const {
    return CampoCadRapido_ == 0 ? kMaxCardNumber : kMaxCpf;
}

// Unlike HabDesabControleCadRapido(true), this leaves the mode, the buffer and the enabled state
// of the controls unchanged.
void QuickRegistration::startCall() {
    CampoCadRapido_ = 0;
    controls_.pnlCadRapido.moveTo(form::kCadRapidoClosedLeft, form::kCadRapidoClosedTop);
    controls_.lblCodCons.setCaption("");
    controls_.lblCpf.setCaption("");
}

void QuickRegistration::paintCadRapidoFields() {
    drawActiveField(0);
}

// The active field gets a grey box with black text, and the other field a white box with grey
// text.
void QuickRegistration::drawActiveField(int campo) {
    form::FormControls& c = controls_;
    const bool card = campo == 0;
    (card ? c.bdsCodCons : c.bdsCpf).setColour(kGrey);
    (card ? c.lblCodCons : c.lblCpf).setFontColour(kBlack);
    (card ? c.bdsCpf : c.bdsCodCons).setColour(kWhite);
    (card ? c.lblCpf : c.lblCodCons).setFontColour(kGrey);
}

}  // namespace consumidor::loyalty
