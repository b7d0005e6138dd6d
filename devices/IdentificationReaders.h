#pragma once
// Identification devices: the reader loop, the readers started with the form and the second
// badge decoding.

#include <string>

#include "db/Query.h"
#include "devices/BadgeDecoding.h"
#include "devices/BadgeLoop.h"
#include "devices/ContactlessCards.h"
#include "devices/PinPadCpf.h"
#include "form/Subsystem.h"

namespace consumidor::devices {

class IdentificationReaders : form::Subsystem {
public:
    explicit IdentificationReaders(const form::FormParts& parts)
        : Subsystem(parts),
          adqPesqDigital_(parts.services.database, "adqPesqDigital"),
          badgeLoop_(parts),
          badgeDecoding_(parts),
          pinPadCpf_(parts),
          cards_(parts) {}

    void Leitor();
    void StartLeitorIdBio();
    void AlterarParams();
    void SalvarDigital();
    // At form start: the last card forgotten and the contactless reader enabled.
    void habilitaLeitorMifare();
    const ContactlessCards& contactlessCards() const { return cards_; }
    void btnCPFPinPadClick() { pinPadCpf_.btnCPFPinPadClick(); }
    // The consumer code a scrambled badge carries; throws when it cannot be decoded.
    std::string DescriptografaRUD(const std::string& badge) const;
    // The last identifier the fingerprint reader returned; empty when none.
    const std::string& UltimaDigitalIdBio() const { return ultimaDigitalIdBio_; }
    // The identifier of the consumer the fingerprint component matched last.
    std::string fingerprintConsumer() const {
        return adqPesqDigital_.fieldByName("CDIDCONSUMID").asString();
    }

private:
    db::Query adqPesqDigital_;
    std::string ultimaDigitalIdBio_;
    BadgeLoop badgeLoop_;
    BadgeDecoding badgeDecoding_;
    PinPadCpf pinPadCpf_;
    ContactlessCards cards_;
};

}  // namespace consumidor::devices
