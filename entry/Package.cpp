#include "entry/Package.h"

#include <cstdio>

#include "core/Text.h"
#include "form/SilentAbort.h"

namespace consumidor {

namespace {

// Card recharge through the host's own flow: no consumer is asked for.
constexpr const char* kModeNoForm = "RECARGADUZIRUZAV";
constexpr const char* kModeTelephone = "CONSULTA_TEL";
constexpr const char* kEntryScreenCode = "002";

std::string shortDate(core::DateTime now) {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.day()),
                  static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
    return text;
}

// The call's texts as the module works with them: a host may hand in bytes that are not
// UTF-8 (a code typed on a Latin-1 till), and such a byte would otherwise be looked up,
// written to the database and handed back. Each ill-formed sequence becomes U+FFFD. The
// client list is repaired as it is copied into the form's dataset (see toDataSet).
CallArguments repairedArguments(const CallArguments& args) {
    CallArguments repaired = args;
    for (std::string* text : {&repaired.mode, &repaired.stConsObrig, &repaired.stOrdemIdent,
                              &repaired.output5, &repaired.output8}) {
        if (!core::validUtf8(*text)) {
            *text = core::repairedUtf8(*text);
        }
    }
    return repaired;
}

}  // namespace

Package::Package(FormFactory factory, platform::Ui& ui, platform::CustomerDisplay& display,
                 const form::TMessages& messages, TfrmInfConsumidor*& formSlot, bool& displayOk)
    : factory_(std::move(factory)),
      ui_(ui),
      display_(display),
      messages_(messages),
      formSlot_(formSlot),
      displayOk_(displayOk) {}

bool Package::PesqConsumidor(const CallArguments& hostArgs,
                             const std::array<std::string*, kOutputCount>& outputs) {
    const CallArguments args = repairedArguments(hostArgs);
    bool result = false;
    if (args.mode == kModeNoForm) {
        showClosingDisplay(args.mode);
        return true;
    }
    try {
        if (!form_) {
            form_ = factory_();
            formSlot_ = form_.get();
        }
        form_->InicializaForm(args);
        showCallDisplay(args.mode);
        if (args.mode != kModeTelephone) {
            form_->ShowModal();
        }
        for (int n = 1; n <= kOutputCount; ++n) {
            // Rows written before texts were checked may still hold invalid bytes: the host
            // is handed UTF-8 whatever the database holds.
            *outputs[static_cast<std::size_t>(n - 1)] = core::repairedUtf8(form_->Saida(n));
        }
        result = form_->ConsumidorValidado();
    } catch (const form::SilentAbort&) {
        result = false;
    } catch (const std::exception& e) {
        reportError(e.what());
        result = false;
    } catch (...) {
        reportError("Erro desconhecido.");
        result = false;
    }
    showClosingDisplay(args.mode);
    return result;
}

// The customer display is an accessory: when it fails (unplugged, switched off) the
// consumer is identified without it, and the fault is logged once.
void Package::showCallDisplay(const std::string& mode) {
    if (!displayOk_ || mode == messages_.Msg("Carga")) {
        return;
    }
    try {
        display_.clear();
        display_.write(messages_.Msg("InfCon"), 1, 1, 1, 0);
    } catch (const std::exception& e) {
        logDisplayFault(e.what());
    }
}

// The balance and cancellation modes leave the till closed to the customer's eyes. A
// display fault is reported but never reaches the host.
void Package::showClosingDisplay(const std::string& mode) {
    if (!displayOk_ || (mode != messages_.Msg("SaldExt") && mode != messages_.Msg("Consulta") &&
                        mode != messages_.Msg("Canc"))) {
        return;
    }
    try {
        display_.clear();
        display_.write("CAIXA FECHADO", 1, 1, 1, 0);
        display_.write(shortDate(ui_.now()), 2, 5, 0, 0);
    } catch (const std::exception& e) {
        reportError(e.what());
    }
}

// Only the first fault, so that a display left unplugged does not fill the log call after call.
void Package::logDisplayFault(const std::string& text) noexcept {
    if (displayFaultLogged_) {
        return;
    }
    displayFaultLogged_ = true;
    std::fprintf(stderr,
                 "consumidor: falha no visor do cliente, a identificação segue sem ele: %s\n",
                 text.c_str());
}

void Package::reportError(const std::string& text) noexcept {
    try {
        ui_.message({text, false, platform::MessageKind::Error, kEntryScreenCode});
    } catch (const std::exception& e) {
        // With no way to show it, the error goes where a host's operator support looks.
        std::fprintf(stderr, "consumidor: %s (%s)\n", text.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "consumidor: %s\n", text.c_str());
    }
}

}  // namespace consumidor
