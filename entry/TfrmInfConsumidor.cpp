/*
 * Builds the consumer form by wiring one shared bundle of state (parts_) into each subsystem, then
 * routes every event the loop delivers to the subsystem that handles it. Clicks go through a
 * static table of control names, with single-digit keypad keys matched by pattern, and fire only
 * when the control exists in the model and a click could reach it. Keys, clicks and posted text
 * all run inside guarded, so a silent abort ends the handler quietly and any other standard
 * exception is shown as an error notice while the form stays open.
 */
#include "entry/TfrmInfConsumidor.h"

#include <string>

#include "form/SilentAbort.h"

namespace consumidor {

using platform::MessageKind;

// Members are built in the order the header declares them, not the order of this list: parts_
// comes after the state it bundles, and each subsystem comes after those it takes by reference
// (keyboard_ after loyalty_, quickRegistration_ and readers_; setup_ last). Reordering the
// declarations would hand a subsystem a reference to an object not yet built.
TfrmInfConsumidor::TfrmInfConsumidor(const form::FormServices& services)
    : services_(services),
      log_(services.home, services.ui),
      parts_{*this, params_, call_, package_, controls_, services_, log_},
      readers_(parts_),
      badgeServices_(parts_),
      loyalty_(parts_),
      quickRegistration_(parts_, loyalty_),
      refresh_(parts_),
      keyboard_(parts_, loyalty_, quickRegistration_, readers_),
      clients_(parts_, keyboard_),
      search_(parts_),
      identification_(
          parts_, {keyboard_, clients_, loyalty_, quickRegistration_, badgeServices_, readers_}),
      auxiliary_(parts_, identification_, clients_),
      setup_(parts_, params_,
             {readers_, badgeServices_, loyalty_, quickRegistration_, keyboard_, clients_,
              identification_}) {
    // Runs only after every subsystem exists.
    FormCreate();
}

void TfrmInfConsumidor::FormCreate() {
    // The captions are declared in Portuguese, the only language the tills run in, so there
    // is nothing to translate; the application's title names the window.
    controls_.frm.setCaption(services_.applicationTitle);
}

void TfrmInfConsumidor::ShowModal() {
    services_.ui.runModal(*this);
}

void TfrmInfConsumidor::Close() {
    services_.ui.close();
}

void TfrmInfConsumidor::FormShow() {
    // A window opened by a plug-in may otherwise stay behind the host's window.
    services_.ui.bringToFront();
}

void TfrmInfConsumidor::FormActivate() {
    setup_.FormActivate();
}

// Each byte gets its own guard, so an error on one byte is shown and the remaining bytes are still
// sent, each fully handled before the next.
void TfrmInfConsumidor::PostText(std::string_view text, bool sendEnter, bool asChar) {
    for (const char c : text) {
        if (asChar) {
            guarded([&] { FormKeyPress(c); });
        } else {
            // The cast keeps bytes above 127 positive as key codes: 0xC3 arrives as 195, not -61.
            guarded([&] { FormKeyDown(static_cast<unsigned char>(c), {}); });
        }
    }
    if (sendEnter) {
        guarded([&] { FormKeyDown(platform::vk::Enter, {}); });
    }
}

void TfrmInfConsumidor::Aviso(const std::string& text, MessageKind kind) {
    // Notices carry the terminal's IDESQUEMA as their screen code; questions below pass an empty
    // code.
    services_.ui.message({text, false, kind, params_.IDESQUEMA});
}

bool TfrmInfConsumidor::Pergunta(const std::string& text) {
    return services_.ui.message({text, true, MessageKind::Information, ""});
}

// Event dispatch --------------------------------------------------------------------------

TfrmInfConsumidor::Handler TfrmInfConsumidor::clickHandler(std::string_view control) {
    using F = TfrmInfConsumidor;
    struct Entry {
        std::string_view control;
        Handler handler;
    };
    // Searched in order with exact, case-sensitive names, and the first match wins. Several
    // controls share a handler. scd10 needs its own entry because its five characters fail the
    // four-character digit test below.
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
        {"tcbCadCons",
         [](F& f, std::string_view) { f.ExibirCadastroRapido(loyalty::TpPanCadRapido::tpCons); }},
        {"sbtSair", [](F& f, std::string_view) { f.HabDesabControleCadRapido(true); }},
        {"btnCancelarFidelidade",
         [](F& f, std::string_view) { f.HabDesabControleCadRapido(true); }},
        {"btnEnterFidelidade", [](F& f, std::string_view) { f.btnEnterFidelidadeClick(); }},
        {"tcbPesquisa", [](F& f, std::string_view) { f.tcbpesquisaClick(); }},
        {"btnCPFPinPad", [](F& f, std::string_view) { f.btnCPFPinPadClick(); }},
        {"sbtAualizar", [](F& f, std::string_view) { f.sbtAualizarClick(); }},
        {"blbListaPresenca", [](F& f, std::string_view) { f.blbListaPresencaClick(); }},
        {"blbImpCatraca", [](F& f, std::string_view) { f.blbImpCatracaClick(); }},
        {"spbCredPes", [](F& f, std::string_view) { f.spbCredPesClick(); }},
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
    return nullptr;
}

void TfrmInfConsumidor::click(std::string_view control) {
    const Handler handler = clickHandler(control);
    const platform::Control* c = controls_.model.find(control);
    // A click with no handler, no control of that name, or an unreachable control is ignored
    // without any notice, as a click on a disabled button would be.
    if (handler == nullptr || c == nullptr || !controls_.reachable(*c)) {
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

template <typename F>
void TfrmInfConsumidor::guarded(F&& handler) {
    // Only form::SilentAbort and std::exception are caught here; anything else propagates to
    // whoever delivered the event.
    try {
        handler();
    } catch (const form::SilentAbort&) {
        // Already reported by whoever refused.
    } catch (const std::exception& e) {
        // Uses Aviso's default kind, so the notice is shown as an error.
        Aviso(e.what());
    }
}

}  // namespace consumidor
