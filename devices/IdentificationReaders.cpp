// Terminals without a fingerprint or card reader identify consumers by keypad, keyboard
// and keyboard-wedge badges only; for them the reader operations return at once.

#include "devices/IdentificationReaders.h"

#include <stdexcept>

namespace consumidor::devices {

void IdentificationReaders::Leitor() {
    if (BadgeLoop::readsBadges(params_)) {
        badgeLoop_.run();
    }
}

void IdentificationReaders::StartLeitorIdBio() {}

void IdentificationReaders::AlterarParams() {}

void IdentificationReaders::SalvarDigital() {}

void IdentificationReaders::habilitaLeitorMifare() {}

// Without its key table configured, no badge can be decoded; validation then looks the
// consumer up by the badge as read.
std::string IdentificationReaders::DescriptografaRUD(const std::string& /*badge*/) const {
    throw std::runtime_error("decodificação de crachá não configurada");
}

}  // namespace consumidor::devices
