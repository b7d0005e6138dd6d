#pragma once
// Identification devices: the reader loop, the readers started with the form and the second
// badge decoding.

#include <cstdint>
#include <string>

#include "db/Query.h"
#include "devices/BadgeDecoding.h"
#include "devices/BadgeLoop.h"
#include "devices/ContactlessCards.h"
#include "devices/FingerprintTemplates.h"
#include "devices/PinPadCpf.h"
#include "form/Subsystem.h"

namespace consumidor::devices {

class IdentificationReaders : form::Subsystem {
public:
    explicit IdentificationReaders(const form::FormParts& parts)
        : Subsystem(parts),
          adqPesqDigital_(parts.services.database, "adqPesqDigital"),
          templates_(parts),
          badgeLoop_(parts),
          badgeDecoding_(parts),
          pinPadCpf_(parts),
          cards_(parts) {}

    // The reader loop of the terminal's device, while the form waits for a consumer code.
    void Leitor();
    void StartLeitorIdBio();
    // Without the reader library these leave the reader alone; the form goes on by keypad.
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

    // Services over the IdBio reader ---------------------------------------------------------
    // One identification: the matching template's id as decimal text, or empty.
    void RetornarDigital(std::string& id);
    // Whether the reader library finds that the two template texts match.
    bool ValidarDigital(const std::string& template1, const std::string& template2);
    // The status of opening the reader (0 or more: present); the reader is closed again.
    std::int32_t VerificaLeitor();

private:
    // The form still waits for a consumer code.
    bool aguardandoConsumidor() const;
    // The running capture is no longer wanted.
    bool capturaDispensada() const;
    void LeitorIdBio();
    void LeitorNBioBsp();
    // Searches adqPesqDigital for the captured fingerprint: "1" at the first matching row,
    // "0" when none matched, empty when there was nothing to compare.
    std::string procurarDigital(std::string captured);
    // After a fingerprint identification was accepted.
    void digitalConfirmada();

    db::Query adqPesqDigital_;
    FingerprintTemplates templates_;
    std::string ultimaDigitalIdBio_;
    BadgeLoop badgeLoop_;
    BadgeDecoding badgeDecoding_;
    PinPadCpf pinPadCpf_;
    ContactlessCards cards_;
};

}  // namespace consumidor::devices
