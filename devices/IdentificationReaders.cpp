// The reader loop's dispatch by the terminal's device kind (IDTIPOPROX). Terminals without a
// fingerprint or card reader identify consumers by keypad, keyboard and keyboard-wedge badges
// only; for them the reader operations return at once.

#include "devices/IdentificationReaders.h"

#include <stdexcept>

namespace consumidor::devices {

void IdentificationReaders::Leitor() {
    if (params_.IDTIPOPROX == "6") {
        LeitorNBioBsp();
    } else if (params_.IDTIPOPROX == "8") {
        LeitorIdBio();
    } else if (leitorCrachaConfigurado()) {
        LeitorCracha();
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

bool IdentificationReaders::leitorCrachaConfigurado() const {
    return params_.IDTIPOPROX != "0" && !params_.IDTIPOPROX.empty() &&
           !params_.CDPORTAPROX.empty() && !params_.NRVELOCPROX.empty();
}

// The badge readers' loop (proximity readers on a port) is built with the badge readers;
// until then such a terminal reads badges as keystrokes only.
void IdentificationReaders::LeitorCracha() {}

void IdentificationReaders::habilitaLeitorMifare() {}

// Without its key table configured, no badge can be decoded; validation then looks the
// consumer up by the badge as read.
std::string IdentificationReaders::DescriptografaRUD(const std::string& /*badge*/) const {
    throw std::runtime_error("decodificação de crachá não configurada");
}

}  // namespace consumidor::devices
