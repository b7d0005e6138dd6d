#pragma once
// The central server's services over HTTPS, as docs/central-protocol.md describes them: JSON
// requests with a bearer token to versioned paths. A consumer the online consultation brings
// in is written into the till's database in one transaction, so the Enter that runs next finds
// it there.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/Database.h"
#include "platform/CentralServices.h"
#include "platform/Https.h"

namespace consumidor::platform::central {

struct CentralSettings {
    std::string address;  // the server's base address, "https://host:port"
    std::string token;    // the bearer token the server expects
    std::chrono::seconds timeout{10};
    std::filesystem::path logFolder;  // where the exchanges are logged; empty: not logged
};

class HttpsCentralServices final : public CentralServices {
public:
    HttpsCentralServices(Https& https, db::Database& database, CentralSettings settings);

    std::optional<std::string> readPassword(const CentralConsumer& consumer) override;
    bool updatePassword(const CentralConsumer& consumer, const std::string& scrambled) override;
    // Throws db::DataError when the till's database cannot take the consumers brought in.
    std::optional<OnlineConsultationResult> consultConsumer(
        const OnlineConsultation& request) override;
    std::string runMethod(const std::string& method, const std::string& module,
                          const std::string& textA, const std::string& textB) override;

private:
    // The answer of a POST to base + path; nothing when no answer came.
    std::optional<HttpsResponse> post(const std::string& base, const std::string& path,
                                      const nlohmann::json& body);
    void storeConsumers(const nlohmann::json& consumers);

    Https& https_;
    db::Database& database_;
    CentralSettings settings_;
};

}  // namespace consumidor::platform::central
