#pragma once
// Stand-ins for the peripherals and services a terminal is not set up for. Reading devices
// answer "nothing read"; a call that the form cannot do without says what to configure.

#include <string>
#include <vector>

#include "platform/Peripherals.h"

namespace consumidor::platform {

// No badge-reader function sets: opening and closing do nothing, reads find no badge.
class NotConfiguredBadgeReaders : public BadgeReaders {
  public:
    void open(const std::string& kind) override;
    void close(const std::string& kind) override;
    bool readProximity(const std::string& kind, const std::string& port, const std::string& speed,
                       std::string& value) override;
    bool decode(std::string& decoded, const std::string& directory,
                const std::string& buffer) override;
};

// No PIN pad: reading a CPF throws NotConfigured.
class NotConfiguredPinPad : public PinPad {
  public:
    std::vector<core::Value> readCpf(const PinPadCpfRequest& request) override;
};

// No central server: password and consumer services fail, methods answer with a message
// naming the setting to configure.
class NotConfiguredCentralServices : public CentralServices {
  public:
    bool consumerPassword(const std::vector<std::string>& args, const std::string& operation,
                          std::vector<core::Value>& result) override;
    bool consultConsumer(const std::vector<std::string>& args,
                         std::vector<core::Value>& result) override;
    std::string runMethod(const std::string& method, const std::string& module,
                          const std::string& textA, const std::string& textB) override;
};

}  // namespace consumidor::platform
