// Terminals without a fingerprint or card reader identify consumers by keypad, keyboard
// and keyboard-wedge badges only; for them the reader operations return at once.

#include "devices/IdentificationReaders.h"

namespace consumidor::devices {

void IdentificationReaders::Leitor() {
    if (BadgeLoop::readsBadges(params_)) {
        badgeLoop_.run();
    }
}

void IdentificationReaders::StartLeitorIdBio() {}

void IdentificationReaders::AlterarParams() {}

void IdentificationReaders::SalvarDigital() {}

void IdentificationReaders::habilitaLeitorMifare() {
    cards_.clearCardState();
    cards_.habilitaLeitorMifare();
}

std::string IdentificationReaders::DescriptografaRUD(const std::string& badge) const {
    return badgeDecoding_.DescriptografaRUD(badge);
}

}  // namespace consumidor::devices
