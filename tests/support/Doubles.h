#pragma once
// Answering doubles of the peripheral and central-service ports: each answers what the test
// configured and records, in order, what the form asked of it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CentralServices.h"
#include "platform/Peripherals.h"

namespace consumidor::test {

// Badge-reader function sets whose decoding library knows a fixed set of badges.
class ScriptedBadgeReaders : public platform::BadgeReaders {
public:
    // buffer -> what the library decodes it to; a buffer not in the map is not decodable.
    std::map<std::string, std::string> decoded;
    // The proximity and serial-port reads, one per call, in order; nothing once they run out.
    std::vector<std::string> proximityReads;
    // "open KIND", "close KIND", "read KIND PORT SPEED", "serial PORT SPEED",
    // "decode DIRECTORY BUFFER".
    std::vector<std::string> calls;

    void open(const std::string& kind) override { calls.push_back("open " + kind); }
    void close(const std::string& kind) override { calls.push_back("close " + kind); }
    std::optional<std::string> readProximity(const std::string& kind, const std::string& port,
                                             int speed) override {
        calls.push_back("read " + kind + " " + port + " " + std::to_string(speed));
        return nextRead();
    }
    std::optional<std::string> readSerialPort(const std::string& port, int speed) override {
        calls.push_back("serial " + port + " " + std::to_string(speed));
        return nextRead();
    }
    std::optional<std::string> decode(const std::string& directory,
                                      const std::string& buffer) override {
        calls.push_back("decode " + directory + " " + buffer);
        const auto it = decoded.find(buffer);
        if (it == decoded.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    std::optional<std::string> nextRead() {
        if (nextRead_ >= proximityReads.size()) {
            return std::nullopt;
        }
        return proximityReads[nextRead_++];
    }

    std::size_t nextRead_ = 0;
};

// A central server: configured answers for passwords and consultations (nothing = the
// server did not answer), with a hook run before a consultation answers so the test can do
// what the server would have done to the till's database.
class FakeCentralServices : public platform::CentralServices {
public:
    std::optional<std::string> password;
    std::optional<platform::OnlineConsultationResult> consultation;
    std::function<void(const platform::OnlineConsultation&)> beforeConsultationAnswers;
    bool acceptsPasswordUpdates = true;
    std::string methodAnswer;

    std::vector<platform::CentralConsumer> passwordReads;
    std::vector<std::pair<platform::CentralConsumer, std::string>> passwordUpdates;
    std::vector<platform::OnlineConsultation> consultations;
    std::vector<std::string> methods;  // "METHOD MODULE TEXTA TEXTB"

    std::optional<std::string> readPassword(const platform::CentralConsumer& consumer) override {
        passwordReads.push_back(consumer);
        return password;
    }
    bool updatePassword(const platform::CentralConsumer& consumer,
                        const std::string& scrambled) override {
        passwordUpdates.emplace_back(consumer, scrambled);
        return acceptsPasswordUpdates;
    }
    std::optional<platform::OnlineConsultationResult> consultConsumer(
        const platform::OnlineConsultation& request) override {
        consultations.push_back(request);
        if (consultation && beforeConsultationAnswers) {
            beforeConsultationAnswers(request);
        }
        return consultation;
    }
    std::string runMethod(const std::string& method, const std::string& module,
                          const std::string& textA, const std::string& textB) override {
        methods.push_back(method + " " + module + " " + textA + " " + textB);
        return methodAnswer;
    }
};

// A PIN pad that answers every CPF reading with the configured result.
class FakePinPad : public platform::PinPad {
public:
    platform::PinPadCpfResult result;
    std::vector<platform::PinPadCpfRequest> requests;

    platform::PinPadCpfResult readCpf(const platform::PinPadCpfRequest& request) override {
        requests.push_back(request);
        return result;
    }
};

}  // namespace consumidor::test
