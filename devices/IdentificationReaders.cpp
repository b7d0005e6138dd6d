// The reader loop's dispatch by the terminal's device kind (IDTIPOPROX). Terminals without a
// fingerprint or card reader identify consumers by keypad, keyboard and keyboard-wedge badges
// only; for them the reader operations return at once.

#include "devices/IdentificationReaders.h"

namespace consumidor::devices {

void IdentificationReaders::Leitor() {
    if (params_.IDTIPOPROX == "6") {
        LeitorNBioBsp();
    } else if (params_.IDTIPOPROX == "8") {
        LeitorIdBio();
    } else if (BadgeLoop::readsBadges(params_)) {
        badgeLoop_.run();
    }
    if (call_.CancelaSolicitado || call_.ConsumidorValidado) {
        // Closes the modal form once the current event is over; a request left over from an
        // earlier call finds its flags reset and does nothing.
        ui().post([this] {
            if (call_.CancelaSolicitado || call_.ConsumidorValidado) {
                form_.Close();
            }
        });
    }
}

bool IdentificationReaders::aguardandoConsumidor() const {
    return !call_.CancelaSolicitado && package_.TipoPesquisa != 1 && !call_.ConsumidorValidado;
}

bool IdentificationReaders::capturaDispensada() const {
    return package_.stLeitorAtivo == "N" || !aguardandoConsumidor();
}

void IdentificationReaders::digitalConfirmada() {
    if (params_.IDCONFBIO == "S") {
        call_.Saida(1) = "S";
    }
}

void IdentificationReaders::habilitaLeitorMifare() {
    cards_.clearCardState();
    cards_.habilitaLeitorMifare();
}

std::string IdentificationReaders::DescriptografaRUD(const std::string& badge) const {
    return badgeDecoding_.DescriptografaRUD(badge);
}

}  // namespace consumidor::devices
