#include "platform/peripherals/NotConfigured.h"

namespace consumidor::platform {

void NotConfiguredBadgeReaders::open(const std::string&) {}

void NotConfiguredBadgeReaders::close(const std::string&) {}

bool NotConfiguredBadgeReaders::readProximity(const std::string&, const std::string&,
                                              const std::string&, std::string&) {
    return false;
}

bool NotConfiguredBadgeReaders::decode(std::string&, const std::string&, const std::string&) {
    return false;
}

std::vector<core::Value> NotConfiguredPinPad::readCpf(const PinPadCpfRequest&) {
    throw NotConfigured(
        "PinPad não configurado: este terminal não tem cliente de TEF dedicado para ler o CPF.");
}

bool NotConfiguredCentralServices::consumerPassword(const std::vector<std::string>&,
                                                    const std::string&, std::vector<core::Value>&) {
    return false;
}

bool NotConfiguredCentralServices::consultConsumer(const std::vector<std::string>&,
                                                   std::vector<core::Value>&) {
    return false;
}

std::string NotConfiguredCentralServices::runMethod(const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
    return "Serviço central não configurado (CONSUMIDOR_CENTRAL_URL).";
}

}  // namespace consumidor::platform
