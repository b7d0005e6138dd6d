#pragma once
// The contactless smart-card reader (kinds "7" and "9"): a card's identifier, read with the
// PC/SC request for the card's UID, names the consumer in CONSUMIDOR.CDCARTAOMIFARE. The
// reader is enabled at form start and again after every card; a card is read once and not
// again until it has left the reader.

#include <memory>
#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"
#include "platform/SmartCards.h"

namespace consumidor::devices {

class ContactlessCards : form::Subsystem {
public:
    // The PC/SC request for the identifier of the card on the reader.
    static constexpr const char* kGetUid = "FFCA000000";

    explicit ContactlessCards(const form::FormParts& parts);
    ~ContactlessCards();

    // Forgets the last card (at form start, before the reader is first enabled).
    void clearCardState();
    // (Re)creates and opens the reader; nothing unless the terminal's kind is "7" or "9".
    void habilitaLeitorMifare();
    void desativaLeitorMifare();
    // The CDIDCONSUMID of the consumer holding the card, empty when none; a database error
    // is shown as a notice and gives empty.
    std::string getConsumidorMifare(const std::string& identifier);

    // The identifier of the card last read (hexadecimal), empty once it left the reader.
    const std::string& lastCardIdentifier() const { return lastCard_; }
    bool cardRead() const { return cardRead_; }

private:
    bool usesCards() const;
    void asEvent(void (ContactlessCards::*handler)());
    void insercaoCartaoMifare();
    void ativaCartaoMifare();
    void remocaoCartaoMifare();
    void desconectaCartaoMifare();
    void FechaCartaoMifare();
    void identifyByCard();

    db::Query adqConsumidorMifare_;
    std::unique_ptr<platform::SmartCardConnector> connector_;
    bool cardRead_ = false;  // from the moment a card's identifier was taken until it leaves
    std::string lastCard_;
};

}  // namespace consumidor::devices
