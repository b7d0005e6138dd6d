/*
 * Implements the peripherals and services a terminal lacks: badge reads and central-service calls
 * return nothing or false, the smart-card connector reports no readers, and the PIN pad, card
 * exchange and HTTPS request throw NotConfigured with a message saying what is missing.
 */
#include "platform/peripherals/NotConfigured.h"

namespace consumidor::platform::peripherals {

// Opening and closing keep no state, so they may be called in any order or repeatedly.
void NotConfiguredBadgeReaders::open(const std::string&) {}

void NotConfiguredBadgeReaders::close(const std::string&) {}

std::optional<std::string> NotConfiguredBadgeReaders::readProximity(const std::string&,
                                                                    const std::string&, int) {
    return std::nullopt;
}

std::optional<std::string> NotConfiguredBadgeReaders::readSerialPort(const std::string&, int) {
    return std::nullopt;
}

std::optional<std::string> NotConfiguredBadgeReaders::decode(const std::string&,
                                                             const std::string&) {
    return std::nullopt;
}

PinPadCpfResult NotConfiguredPinPad::readCpf(const PinPadCpfRequest&) {
    throw NotConfigured(
        "PinPad não configurado: este terminal não tem cliente de TEF dedicado para ler o CPF.");
}

namespace {

class NoReaderConnector final : public SmartCardConnector {
public:
    // Initialisation succeeds so setup carries on; with zero readers and Open and Connect false, a
    // card exchange is reached only by a caller that ignores those answers.
    bool Init() override { return true; }
    int NumReaders() const override { return 0; }
    void SetReaderNum(int) override {}
    bool Open() override { return false; }
    bool IsReaderOpen() const override { return false; }
    bool Connect() override { return false; }
    bool IsCardConnected() const override { return false; }
    CardResponse GetResponseFromCard(const Bytes&) override {
        throw NotConfigured("Nenhum leitor de cartão sem contato neste terminal.");
    }
    void Disconnect() override {}
    void Close() override {}
};

}  // namespace

// The events are dropped, so no card arrival or removal is ever reported.
std::unique_ptr<SmartCardConnector> NoSmartCardReaders::create(CardEvents) {
    return std::make_unique<NoReaderConnector>();
}

std::optional<std::string> NotConfiguredCentralServices::readPassword(const CentralConsumer&) {
    return std::nullopt;
}

bool NotConfiguredCentralServices::updatePassword(const CentralConsumer&, const std::string&) {
    return false;
}

std::optional<OnlineConsultationResult> NotConfiguredCentralServices::consultConsumer(
    const OnlineConsultation&) {
    return std::nullopt;
}

std::string NotConfiguredCentralServices::runMethod(const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
    // Answers with text rather than throwing, unlike the PIN pad and HTTPS calls.
    return "Serviço central não configurado (CONSUMIDOR_CENTRAL_URL).";
}

HttpsResponse NotConfiguredHttps::request(const HttpsRequest& request) {
    // The message carries the request's method.
    throw NotConfigured("HTTPS não configurado neste terminal: " + request.method +
                        " não enviado.");
}

}  // namespace consumidor::platform::peripherals
