#pragma once
// Stand-ins for the peripherals and services a terminal is not set up for. Reading devices
// answer "nothing read"; a call that the form cannot do without says what to configure.

#include <memory>
#include <string>

#include "platform/Peripherals.h"

namespace consumidor::platform::peripherals {

// No badge-reader function sets: opening and closing do nothing, reads find no badge.
class NotConfiguredBadgeReaders : public BadgeReaders {
public:
    void open(const std::string& kind) override;
    void close(const std::string& kind) override;
    std::optional<std::string> readProximity(const std::string& kind, const std::string& port,
                                             int speed) override;
    std::optional<std::string> readSerialPort(const std::string& port, int speed) override;
    std::optional<std::string> decode(const std::string& directory,
                                      const std::string& buffer) override;
};

// No PIN pad: reading a CPF throws NotConfigured.
class NotConfiguredPinPad : public PinPad {
public:
    PinPadCpfResult readCpf(const PinPadCpfRequest& request) override;
};

// No smart-card service: connectors find no reader, so no card event ever comes.
class NoSmartCardReaders : public SmartCardReaders {
public:
    std::unique_ptr<SmartCardConnector> create(CardEvents events) override;
};

// No central server: password and consumer services fail, methods answer with a message
// naming the setting to configure.
class NotConfiguredCentralServices : public CentralServices {
public:
    std::optional<std::string> readPassword(const CentralConsumer& consumer) override;
    bool updatePassword(const CentralConsumer& consumer, const std::string& scrambled) override;
    std::optional<OnlineConsultationResult> consultConsumer(
        const OnlineConsultation& request) override;
    std::string runMethod(const std::string& method, const std::string& module,
                          const std::string& textA, const std::string& textB) override;
};

// No network: every request throws NotConfigured.
class NotConfiguredHttps : public Https {
public:
    HttpsResponse request(const HttpsRequest& request) override;
};

}  // namespace consumidor::platform::peripherals
