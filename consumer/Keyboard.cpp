/*
 * Turns on-screen key clicks, typed characters and key-downs into edits of the shared entry buffer
 * call_.stCodigo and into form actions. FormKeyPress appends characters, and sends them to the
 * quick-registration panel instead when that panel is open. FormKeyDown handles F1, F3, F9,
 * Backspace, Enter, Escape, Delete and the terminal keyboard's Up key. Each edit refreshes either
 * lblInforma through AtualizaLabel or the panel through AtualizaCadRapido. ShiftAtivo_ carries the
 * Up shift between key-downs, and a timer tells a badge reader from hand typing.
 */
#include "consumer/Keyboard.h"

#include <cctype>
#include <string>

#include "core/Text.h"

namespace consumidor::consumer {

using core::EmptyString;
using platform::ShiftState;
namespace vk = platform::vk;

namespace {

// Longest code typed into the main entry; devices may place longer ones.
constexpr std::size_t kMaxTypedCode = 21;

// Typed characters arrive one byte at a time (a multi-byte character as several key-presses),
// so the entry takes ASCII only: no byte of a longer or broken sequence ever enters the code,
// which stays valid UTF-8 whatever a keyboard or a device posting a code sends.
bool isAsciiLetterOrDigit(char c) {
    // The cast comes before isalnum because a negative char is undefined behaviour there; the 0x80
    // bound keeps locale letters above ASCII out.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && std::isalnum(u) != 0;
}

bool isCodePunctuation(char c) {
    // These are the only punctuation marks a code may carry; the main entry also takes a space,
    // and the panel does not.
    return c == ',' || c == '-' || c == '.' || c == '/';
}

}  // namespace

Keyboard::Keyboard(const form::FormParts& parts, loyalty::Loyalty& loyalty,
                   loyalty::QuickRegistration& quickRegistration,
                   devices::IdentificationReaders& readers)
    : Subsystem(parts),
      loyalty_(loyalty),
      quickRegistration_(quickRegistration),
      readers_(readers) {}

void Keyboard::AtualizaLabel() {
    controls_.lblInforma.setCaption(call_.stCodigo);
}

void Keyboard::sbt1Click(std::string_view control) {
    package_.stLeitorAtivo = "N";
    // The control's tag is taken as a character code and posted to the form as one-character text.
    form_.PostText(std::string(1, static_cast<char>(controls_.model[control].tag())), false, true);
}

void Keyboard::tcbCorrigirClick() {
    package_.stLeitorAtivo = "N";
    // FormKeyPress returns on this backspace, so the erasing is left to backspace() on the
    // key-down path.
    form_.PostText(std::string(1, static_cast<char>(vk::Backspace)), false, false);
}

void Keyboard::sbtPontoClick() {
    package_.stLeitorAtivo = "N";
}

void Keyboard::FormKeyPress(char key) {
    if (package_.TipoPesquisa == 2 && params_.IDHABCPFPINPAD == "S") {
        return;  // the CPF comes from the PIN pad
    }
    // When typePassword returns true, quick registration has taken the key for its password, and
    // the key never reaches the code.
    if (quickRegistration_.typePassword(key) || key == vk::Backspace) {
        return;  // backspace is handled as a key-down
    }
    if (controls_.cadRapidoAberto()) {
        typeOnPanel(key);
        return;
    }
    // With 21 characters already entered, every further key is dropped; '*' or a byte of an
    // accented letter is dropped at any length.
    if (call_.stCodigo.size() < kMaxTypedCode &&
        (key == ' ' || isCodePunctuation(key) || isAsciiLetterOrDigit(key))) {
        package_.stLeitorAtivo = "N";
        // An IDIMPMERCBOCA of "N" keeps the case; any other value uppercases, so 'a' becomes 'A'.
        call_.stCodigo += params_.IDIMPMERCBOCA == "N"
                              ? key
                              : static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
        AtualizaLabel();
        ShiftAtivo_ = false;
    }
}

void Keyboard::typeOnPanel(char key) {
    if ((isCodePunctuation(key) || isAsciiLetterOrDigit(key)) &&
        call_.stCodigo.size() < quickRegistration_.fieldLimit()) {
        package_.stLeitorAtivo = "N";
        call_.stCodigo += key;
        quickRegistration_.AtualizaCadRapido();
        ShiftAtivo_ = false;
    }
}

// The quantity goes back to the host with the consumer; the form shows it until the call
// ends, so the operator sees what will be sold.
void Keyboard::askQuantity() {
    // Output 4 is taken by reference, so the keypad writes the quantity straight into it.
    std::string& quantity = call_.Saida(4);
    if (!ui().numericKeypad({Msg("VENDA"), Msg("Inf_Quant"), Msg("Qtde_Deve"), 10, false},
                            quantity)) {
        // A cancelled keypad leaves "1", whatever the keypad may have written before.
        quantity = "1";
    }
    controls_.lblQuantidade.setCaption("Quantidade: " + quantity);
    controls_.lblQuantidade.setVisible(true);
}

void Keyboard::FormKeyDown(int key, ShiftState shift) {
    // A badge reader that types like a keyboard sends its whole code, Enter included,
    // within the timer's 50 ms; a person does not.
    if (package_.TipoPesquisa == 2 && params_.IDCRIPTOCONS == "2" && call_.stCodigo.empty() &&
        key != vk::Backspace) {
        // Output 28 becomes "N" on the first key-down of consumer entry. The timer turns it to "S"
        // if it fires before Enter stops it.
        call_.Saida(28) = "N";
        setDigitaCracha(true);
    }
    // F3, F9 and F1 are checked apart from the switch below, so each acts even when the key also
    // has a case there.
    if (key == vk::F3 && !package_.VendaBandeijao) {
        askQuantity();
    }
    if (key == vk::F9 && controls_.tcbPesquisa.enabled()) {
        form_.click("tcbPesquisa");
    }
    if (key == vk::F1 && params_.UTILIZAIMPFIS) {
        ui().fiscalReports();
    }
    // On a terminal keyboard, Up works as a shift: Escape cancels only after Up, and Delete
    // corrects only without it. On other keyboards both keys always act.
    const bool terminalKeyboard = services_.peripherals.terminalKeyboard;
    switch (key) {
        case vk::Backspace:
            backspace();
            break;
        case vk::Enter:
            enter(shift);
            break;
        case vk::Escape:
            if (!terminalKeyboard || ShiftAtivo_) {
                form_.sbtCancelarClick();
                package_.stLeitorAtivo = "N";
                ShiftAtivo_ = false;
            }
            break;
        case vk::Delete:
            if (!terminalKeyboard || !ShiftAtivo_) {
                // In consumer entry, Delete clicks the correction key, which switches the entry
                // mode; in client entry it only empties the code.
                if (package_.TipoPesquisa == 2) {
                    form_.click("tcbCorrigeConsumidor");
                } else if (package_.TipoPesquisa == 1) {
                    call_.stCodigo.clear();
                    AtualizaLabel();
                }
            }
            break;
        case vk::Up:
            if (terminalKeyboard) {
                ShiftAtivo_ = true;
            }
            break;
        default:
            break;
    }
}

void Keyboard::backspace() {
    // When quick registration erased a password character, the code is left untouched.
    if (quickRegistration_.erasePassword()) {
        return;
    }
    if (!call_.stCodigo.empty()) {
        call_.stCodigo.pop_back();
    }
    ShiftAtivo_ = false;
    // With the panel open, the panel is refreshed instead of the label, and the reader is not
    // restarted.
    if (controls_.cadRapidoAberto()) {
        quickRegistration_.AtualizaCadRapido();
        return;
    }
    AtualizaLabel();
    // An emptied buffer calls readers_.Leitor() again.
    if (EmptyString(call_.stCodigo)) {
        readers_.Leitor();
    }
}

void Keyboard::enter(ShiftState shift) {
    // The timer is stopped first, so output 28 keeps "N" when Enter arrives within the interval.
    setDigitaCracha(false);
    if (controls_.cadRapidoAberto()) {
        quickRegistration_.enterKey(shift);
        return;
    }
    const bool empty = call_.stCodigo.empty();
    // The checks run in order: empty client code, then an empty consumer code where stConsumObrig
    // is "A", then the benefit panel. An empty code with IDPERDIGCONS "N" does nothing.
    if (package_.TipoPesquisa == 1 && empty) {
        Aviso(Msg("Cli_inf"));
    } else if (package_.TipoPesquisa == 2 && empty && call_.stConsObrig == "A") {
        Aviso(Msg("Con_inf"));
    } else if (controls_.pnlMecanicaBen.visible()) {
        loyalty_.sbtContinuarClick();
    } else if (!(params_.IDPERDIGCONS == "N" && empty)) {
        form_.tcbEnterClick();
        ShiftAtivo_ = false;
    }
}

void Keyboard::setDigitaCracha(bool on) {
    // Any running timer is stopped before a new one starts, so at most one callback is pending;
    // passing false only stops it.
    if (digitaCrachaTimer_) {
        ui().stopTimer(*digitaCrachaTimer_);
        digitaCrachaTimer_.reset();
    }
    if (on) {
        // The interval is read from the tmrDigitaCracha control.
        digitaCrachaTimer_ =
            ui().startTimer(std::chrono::milliseconds(controls_.tmrDigitaCracha.interval()),
                            [this] { tmrDigitaCrachaTimer(); });
    }
    controls_.tmrDigitaCracha.setEnabled(on);
}

// Fires only when a code took longer than the timer's interval to arrive: typed by hand.
void Keyboard::tmrDigitaCrachaTimer() {
    call_.Saida(28) = "S";
    setDigitaCracha(false);
}

void Keyboard::MudaPesquisa() {
    form::FormControls& c = controls_;
    if (package_.TipoPesquisa == 1) {
        package_.TipoPesquisa = 2;
        if (!params_.keypadsDisabled()) {
            c.tcbPesquisa.setEnabled(true);
        }
        // stOrdemIdent becomes "1" only while output 8 (the chosen client) is empty; otherwise it
        // is kept.
        if (call_.Saida(8).empty()) {
            call_.stOrdemIdent = "1";
        }
        c.tcbCorrigeConsumidor.setEnabled(true);
        c.tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CONS"));
        c.lblTexto.setCaption(Msg("CodCons"));
        c.lblInforma.setCaption("");
        call_.stCodigo.clear();
        readers_.Leitor();
    } else {
        package_.TipoPesquisa = 1;
        // With keypads disabled, neither key's enabled state changes.
        if (!params_.keypadsDisabled()) {
            c.tcbPesquisa.setEnabled(true);
            c.tcbCorrigeConsumidor.setEnabled(false);
        }
        call_.stOrdemIdent = "2";
        c.tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CLI"));
        c.lblTexto.setCaption(Msg("CodClie"));
        for (platform::Control* control :
             {&c.lblInforma, &c.lblCodCliente, &c.lblCliente, &c.lblRazSocCli}) {
            control->setCaption("");
        }
        call_.stCodigo.clear();
    }
}

void Keyboard::tcbCorrigeConsumidorClick() {
    package_.stLeitorAtivo = "N";
    MudaPesquisa();
}

void Keyboard::sbtCancelarClick() {
    call_.CancelaSolicitado = true;
    call_.ConsumidorValidado = false;
    loyalty_.benefitPanelCancelled();
    form_.Close();
    package_.stLeitorAtivo = "N";
    // The next entry opens in consumer mode after a cancel.
    package_.TipoPesquisa = 2;
}

}  // namespace consumidor::consumer
