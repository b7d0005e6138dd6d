#include "devices/ContactlessCards.h"

#include <cstdio>
#include <stdexcept>

#include "core/Hex.h"
#include "form/SilentAbort.h"

namespace consumidor::devices {

namespace {

constexpr std::uint16_t kDone = 0x9000;

std::string statusText(std::uint16_t status) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", status);
    return text;
}

}  // namespace

ContactlessCards::ContactlessCards(const form::FormParts& parts)
    : Subsystem(parts), adqConsumidorMifare_(parts.services.database, "adqConsumidorMifare") {}

// The reader stops with the form: no card event reaches a form that is gone.
ContactlessCards::~ContactlessCards() {
    if (connector_) {
        connector_->Close();
    }
}

bool ContactlessCards::usesCards() const {
    return params_.IDTIPOPROX == "7" || params_.IDTIPOPROX == "9";
}

void ContactlessCards::clearCardState() {
    cardRead_ = false;
    lastCard_.clear();
}

void ContactlessCards::habilitaLeitorMifare() {
    if (!usesCards()) {
        return;
    }
    if (connector_) {
        connector_->Close();
        connector_.reset();
    }
    connector_ = services_.peripherals.smartCards->create({
        .inserted = [this] { asEvent(&ContactlessCards::insercaoCartaoMifare); },
        .active = [this] { asEvent(&ContactlessCards::ativaCartaoMifare); },
        .removed = [this] { asEvent(&ContactlessCards::remocaoCartaoMifare); },
    });
    desativaLeitorMifare();
    if (connector_->Init() && connector_->NumReaders() > 0) {
        connector_->SetReaderNum(0);
        connector_->Open();
    }
}

// A card event runs as the event loop runs a handler: an error is shown and the form stays
// open; a silent abort ends the event quietly.
void ContactlessCards::asEvent(void (ContactlessCards::*handler)()) {
    try {
        (this->*handler)();
    } catch (const form::SilentAbort&) {
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
}

void ContactlessCards::desativaLeitorMifare() {
    if (!usesCards()) {
        return;
    }
    desconectaCartaoMifare();
    FechaCartaoMifare();
}

void ContactlessCards::desconectaCartaoMifare() {
    if (connector_ && connector_->IsCardConnected()) {
        connector_->Disconnect();
    }
}

void ContactlessCards::FechaCartaoMifare() {
    if (connector_ && connector_->IsReaderOpen()) {
        connector_->Close();
    }
}

void ContactlessCards::insercaoCartaoMifare() {
    if (!cardRead_) {
        connector_->Connect();
    }
}

// Whatever happens to this card, the reader is enabled again for the next one. The card
// counts as read from the first attempt, so one that cannot be read is not tried again and
// again while it stays on the reader.
void ContactlessCards::ativaCartaoMifare() {
    cardRead_ = true;
    try {
        identifyByCard();
    } catch (...) {
        habilitaLeitorMifare();
        throw;
    }
    habilitaLeitorMifare();
}

void ContactlessCards::identifyByCard() {
    const platform::CardResponse response = connector_->GetResponseFromCard(core::Hex2Bin(kGetUid));
    if (response.status != kDone) {
        desativaLeitorMifare();
        throw std::runtime_error("O cartão não informou seu número (status " +
                                 statusText(response.status) + ").");
    }
    lastCard_ = core::Bin2HexExt(response.data, false, true);
    call_.stCodigo = getConsumidorMifare(lastCard_);
    desativaLeitorMifare();
    if (!call_.stCodigo.empty()) {
        controls_.lblInforma.setCaption(call_.stCodigo);
        form_.tcbEnterClick();
    } else {
        Aviso(Msg("CART_N_ENCONT"));
    }
}

void ContactlessCards::remocaoCartaoMifare() {
    lastCard_.clear();
    cardRead_ = false;
    desconectaCartaoMifare();
}

std::string ContactlessCards::getConsumidorMifare(const std::string& identifier) {
    try {
        adqConsumidorMifare_.close();
        adqConsumidorMifare_.setParam("CDCARTAOMIFARE", identifier);
        adqConsumidorMifare_.open();
        return adqConsumidorMifare_.isEmpty()
                   ? std::string()
                   : adqConsumidorMifare_.fieldByName("CDIDCONSUMID").asString();
    } catch (const std::exception& e) {
        Aviso(e.what());
        return {};
    }
}

}  // namespace consumidor::devices
