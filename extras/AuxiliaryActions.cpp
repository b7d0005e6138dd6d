/*
 * Runs the form's auxiliary buttons. Two of them open a platform screen through one routine that
 * clears the customer display before and after it. The credit button either hands over to client
 * selection or validates the typed consumer and then accepts or resets the identification,
 * depending on the package's search type.
 */
#include "extras/AuxiliaryActions.h"

#include "form/Guards.h"

namespace consumidor::extras {

namespace {

// The work array the two screens receive.
constexpr std::size_t kWorkArraySize = 16;

}  // namespace

AuxiliaryActions::AuxiliaryActions(const form::FormParts& parts,
                                   consumer::Identification& identification,
                                   consumer::ClientSelection& clients)
    : Subsystem(parts), identification_(identification), clients_(clients) {}

void AuxiliaryActions::blbListaPresencaClick() {
    openScreen(&platform::Ui::presenceList);
}

void AuxiliaryActions::blbImpCatracaClick() {
    openScreen(&platform::Ui::turnstileImport);
}

void AuxiliaryActions::openScreen(void (platform::Ui::*screen)(std::vector<std::string>&)) {
    platform::CustomerDisplay& display = *services_.peripherals.display;
    // The flag is read once, so the display is restored afterwards on the same condition that
    // cleared it.
    const bool displayOk = services_.displayOk;
    if (displayOk) {
        display.clear();
    }
    // Sixteen empty strings, new for every opening.
    std::vector<std::string> work(kWorkArraySize);
    try {
        (ui().*screen)(work);
    } catch (const std::exception& e) {
        ui().message({e.what(), false, platform::MessageKind::Error, "002"});
    }
    if (displayOk) {
        display.clear();
        display.write(Msg("InfCon"), 1, 1, 1, 0);
    }
}

void AuxiliaryActions::spbCredPesClick() {
    call_.FidelidadeVerificada = false;
    identification_.skipNextPassword();
    // Search type 1 goes to client selection and type 2 validates a consumer; any other value does
    // nothing.
    if (package_.TipoPesquisa == 1) {
        clients_.Vd_Cliente();
        return;
    }
    if (package_.TipoPesquisa != 2) {
        return;
    }
    // An empty entry buffer is refused only when the consumer is mandatory ("A").
    if (call_.stCodigo.empty() && call_.stConsObrig == "A") {
        Aviso(Msg("Con_inf"));
        return;
    }
    validateForEdit();
    identification_.acceptOrReset();
}

void AuxiliaryActions::validateForEdit() {
    controls_.lblValidaCons.setVisible(true);
    // Paints the label before the lookups start; the guard below hides it however validation ends,
    // including by exception.
    ui().processMessages();
    const form::HiddenOnExit hideWhenDone(controls_.lblValidaCons);
    identification_.resolveConsumerForEdit();
    identification_.Vd_Consumidor();
    // The registration screen opens only when the reader loop is off and the terminal's parameter
    // is "S".
    if (package_.stLeitorAtivo == "N" && params_.IDPEREDTCONSFCXA == "S") {
        identification_.CriaCadConsumidor();
    }
}

}  // namespace consumidor::extras
