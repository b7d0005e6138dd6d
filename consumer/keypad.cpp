// The entry buffer, the on-screen keys, the keyboard, the switch between client and consumer
// entry, and cancel.

#include <cctype>

#include "entry/FormDescription.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Text.h"

namespace consumidor {

using core::EmptyString;

namespace {

using platform::ShiftState;
namespace vk = platform::vk;

// Longest code typed into the main entry; devices may place longer ones.
constexpr std::size_t kMaxTypedCode = 21;
// Longest card number and CPF typed into the quick-registration panel.
constexpr std::size_t kMaxCardNumber = 10;
constexpr std::size_t kMaxCpf = 11;

// The cast to unsigned char keeps std::isalnum defined for bytes above 127, and the 0x80 test then
// rejects those bytes, even when the current locale would class an accented letter as
// alphanumeric.
bool isAsciiLetterOrDigit(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalnum(u) != 0;
}

bool isCodePunctuation(char c) { return c == ',' || c == '-' || c == '.' || c == '/'; }

}  // namespace

void TfrmInfConsumidor::AtualizaLabel() { lblInforma.setCaption(stCodigo); }

// The key's tag holds its character code. It is posted as a key press, so it passes the same
// filters and length limits as a physical key.
void TfrmInfConsumidor::sbt1Click(std::string_view control) {
    stLeitorAtivo = "N";
    PostText(std::string(1, static_cast<char>(controls_[control].tag())), false, true);
}

// Backspace goes as a key-down because FormKeyPress ignores it. FormKeyDown is where one character
// is removed.
void TfrmInfConsumidor::tcbCorrigirClick() {
    stLeitorAtivo = "N";
    PostText(std::string(1, static_cast<char>(vk::Backspace)), false, false);
}

// The point key only stops a waiting reader; it types nothing.
void TfrmInfConsumidor::sbtPontoClick() { stLeitorAtivo = "N"; }

// Each character becomes a separate FormKeyPress or FormKeyDown call inside guarded. With
// sendEnter, a final Enter key-down follows, so a posted code goes through the ordinary Enter
// validation.
void TfrmInfConsumidor::PostText(std::string_view text, bool sendEnter, bool asChar) {
    for (const char c : text) {
        if (asChar) {
            guarded([&] { FormKeyPress(c); });
        } else {
            guarded([&] { FormKeyDown(static_cast<unsigned char>(c), {}); });
        }
    }
    if (sendEnter) {
        guarded([&] { FormKeyDown(vk::Enter, {}); });
    }
}

// The panel's horizontal position is the only sign that quick registration is open. Any other left
// value counts as closed.
bool TfrmInfConsumidor::cadRapidoAberto() const {
    return pnlCadRapido.left() == kCadRapidoOpenLeft;
}

void TfrmInfConsumidor::FormKeyPress(char key) {
    if (TipoPesquisa == 2 && IDHABCPFPINPAD == "S") {
        return;  // the CPF comes from the PIN pad
    }
    // In password mode the field shows one "*" per key, and the real character goes to SenhaNova
    // (field 0) or SenhaConfirmacao. Control keys, '+' and '-' are dropped, so they are neither
    // masked nor counted.
    if (ModoCadRapido == TpPanCadRapido::tpSenhaCons) {
        if (key == vk::Backspace || key == vk::Enter || key == vk::Escape || key == '+' ||
            key == '-') {
            return;
        }
        platform::Control& field = CampoCadRapido == 0 ? lblCodCons : lblCpf;
        field.setCaption(field.caption() + "*");
        (CampoCadRapido == 0 ? SenhaNova : SenhaConfirmacao) += key;
        return;
    }
    if (key == vk::Backspace) {
        return;  // handled as a key-down
    }
    if (cadRapidoAberto()) {
        // Field 0 takes at most 10 characters and any other field 11. Further keys are dropped
        // without notice. Spaces are not accepted here, unlike in the main entry.
        const std::size_t limit = CampoCadRapido == 0 ? kMaxCardNumber : kMaxCpf;
        if ((isCodePunctuation(key) || isAsciiLetterOrDigit(key)) && stCodigo.size() < limit) {
            stLeitorAtivo = "N";
            stCodigo += key;
            AtualizaCadRapido();
            ShiftAtivo = false;
        }
        return;
    }
    // The main entry also takes spaces, up to 21 characters. Letters are upper-cased unless
    // IDIMPMERCBOCA is "N", so typing "ab1" stores "AB1".
    if (stCodigo.size() < kMaxTypedCode &&
        (key == ' ' || isCodePunctuation(key) || isAsciiLetterOrDigit(key))) {
        stLeitorAtivo = "N";
        stCodigo += IDIMPMERCBOCA == "N"
                        ? key
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
        AtualizaLabel();
        ShiftAtivo = false;
    }
}

// F3, F9 and F1 are checked before the switch and independently of it. The switch handles only the
// editing keys.
void TfrmInfConsumidor::FormKeyDown(int key, ShiftState shift) {
    // A badge reader that types like a keyboard sends its whole code, Enter included,
    // within the timer's 50 ms; a person does not.
    if (TipoPesquisa == 2 && IDCRIPTOCONS == "2" && stCodigo.empty() && key != vk::Backspace) {
        // The read is marked "N" on the first key. It becomes "S" only if the timer fires before
        // Enter stops it.
        Saida(28) = "N";
        setDigitaCracha(true);
    }
    // The quantity goes into Saida(4), and a cancelled keypad resets it to "1". Tray-service sales
    // skip the dialog.
    if (key == vk::F3 && !VendaBandeijao) {
        std::string& quantity = Saida(4);
        if (!ui_.numericKeypad({Msg("VENDA"), Msg("Inf_Quant"), Msg("Qtde_Deve"), 10, false},
                               quantity)) {
            quantity = "1";
        }
    }
    if (key == vk::F9 && tcbPesquisa.enabled()) {
        click("tcbPesquisa");
    }
    if (key == vk::F1 && UTILIZAIMPFIS) {
        ui_.fiscalReports();
    }
    switch (key) {
        case vk::Backspace:
            // Both the mask and the hidden password lose their last character, each only when it
            // is not empty.
            if (ModoCadRapido == TpPanCadRapido::tpSenhaCons) {
                platform::Control& field = CampoCadRapido == 0 ? lblCodCons : lblCpf;
                std::string& hidden = CampoCadRapido == 0 ? SenhaNova : SenhaConfirmacao;
                std::string caption = field.caption();
                if (!caption.empty()) {
                    caption.pop_back();
                }
                field.setCaption(caption);
                if (!hidden.empty()) {
                    hidden.pop_back();
                }
            } else if (cadRapidoAberto()) {
                if (!stCodigo.empty()) {
                    stCodigo.pop_back();
                }
                AtualizaCadRapido();
                ShiftAtivo = false;
            } else {
                if (!stCodigo.empty()) {
                    stCodigo.pop_back();
                }
                AtualizaLabel();
                ShiftAtivo = false;
                // Leitor is called only when this backspace leaves the main entry empty.
                if (EmptyString(stCodigo)) {
                    Leitor();
                }
            }
            break;
        case vk::Enter:
            // The timer is stopped first, so a code whose Enter arrived within the interval keeps
            // Saida(28) at "N".
            setDigitaCracha(false);
            // The checks run in order: the missing-client warning, the missing-consumer warning,
            // the benefits panel, and then Enter. Enter is skipped only when IDPERDIGCONS is "N"
            // and nothing was typed.
            if (!cadRapidoAberto()) {
                if (TipoPesquisa == 1 && stCodigo.empty()) {
                    Aviso(Msg("Cli_inf"));
                } else if (TipoPesquisa == 2 && stCodigo.empty() && stConsObrig == "A") {
                    Aviso(Msg("Con_inf"));
                } else if (pnlMecanicaBen.visible()) {
                    sbtContinuarClick();
                } else if (!(IDPERDIGCONS == "N" && stCodigo.empty())) {
                    tcbEnterClick();
                    ShiftAtivo = false;
                }
            } else if (CampoCadRapido == 0) {
                btnEnterFidelidadeClick();
            } else if (CampoCadRapido == 1) {
                if (ModoCadRapido != TpPanCadRapido::tpSenhaCons) {
                    Vd_Cpf();
                }
                btnEnterFidelidadeClick();
            } else if (shift.ctrl) {
                btnEnterFidelidadeClick();
            }
            break;
        case vk::Escape:
            // On the terminal keyboard, Escape cancels only after Up set ShiftAtivo, while Delete
            // acts only when ShiftAtivo is not set. On an ordinary keyboard neither key depends on
            // ShiftAtivo.
            if (!context_.peripherals.terminalKeyboard || ShiftAtivo) {
                sbtCancelarClick();
                stLeitorAtivo = "N";
                ShiftAtivo = false;
            }
            break;
        case vk::Delete:
            if (!context_.peripherals.terminalKeyboard || !ShiftAtivo) {
                if (TipoPesquisa == 2) {
                    click("tcbCorrigeConsumidor");
                } else if (TipoPesquisa == 1) {
                    stCodigo.clear();
                    AtualizaLabel();
                }
            }
            break;
        // The flag set here is cleared by the next accepted character, a backspace in the entry or
        // a cancel.
        case vk::Up:
            if (context_.peripherals.terminalKeyboard) {
                ShiftAtivo = true;
            }
            break;
        default:
            break;
    }
}

// Any running timer is stopped and released first. Turning the timer on therefore restarts the
// interval rather than adding a second timer. The interval is read from tmrDigitaCracha.
void TfrmInfConsumidor::setDigitaCracha(bool on) {
    if (digitaCrachaTimer_) {
        ui_.stopTimer(*digitaCrachaTimer_);
        digitaCrachaTimer_.reset();
    }
    if (on) {
        digitaCrachaTimer_ = ui_.startTimer(std::chrono::milliseconds(tmrDigitaCracha.interval()),
                                            [this] { tmrDigitaCrachaTimer(); });
    }
    tmrDigitaCracha.setEnabled(on);
}

// Fires only when a code took longer than the timer's interval to arrive: typed by hand.
void TfrmInfConsumidor::tmrDigitaCrachaTimer() {
    Saida(28) = "S";
    setDigitaCracha(false);
}

// Toggles between client entry (1) and consumer entry (2), and both directions empty the buffer.
// Going to consumer entry sets stOrdemIdent to "1" only when Saida(8) is empty. Going to client
// entry always sets "2" and forgets the last badge.
void TfrmInfConsumidor::MudaPesquisa() {
    if (TipoPesquisa == 1) {
        TipoPesquisa = 2;
        if (!keypadsDisabled()) {
            tcbPesquisa.setEnabled(true);
            tcbCorrigeConsumidor.setEnabled(true);
        }
        if (Saida(8).empty()) {
            stOrdemIdent = "1";
        }
        tcbCorrigeConsumidor.setEnabled(true);
        tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CONS"));
        lblTexto.setCaption(Msg("CodCons"));
        lblInforma.setCaption("");
        stCodigo.clear();
        Leitor();
    } else {
        TipoPesquisa = 1;
        if (!keypadsDisabled()) {
            tcbPesquisa.setEnabled(true);
            tcbCorrigeConsumidor.setEnabled(false);
        }
        stOrdemIdent = "2";
        tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CLI"));
        lblTexto.setCaption(Msg("CodClie"));
        for (platform::Control* c : {&lblInforma, &lblCodCliente, &lblCliente, &lblRazSocCli}) {
            c->setCaption("");
        }
        stCodigo.clear();
        stUltimoCracha.clear();
    }
}

// After Close, the reader flag is reset and TipoPesquisa returns to consumer entry, so the next
// showing starts there.
void TfrmInfConsumidor::sbtCancelarClick() {
    CancelaSolicitado = true;
    ConsumidorValidado = false;
    pnlMecanicaBen.setVisible(false);
    BeneFechar = true;
    Close();
    stLeitorAtivo = "N";
    TipoPesquisa = 2;
}

}  // namespace consumidor
