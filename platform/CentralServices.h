#pragma once
// The port of the central server's services: consumer passwords kept centrally, the online
// consultation of consumers the till does not know, and named server methods.

#include <optional>
#include <string>

namespace consumidor::platform {

// A consumer of a client at a branch.
struct CentralConsumer {
    std::string branch;
    std::string client;
    std::string consumer;
};

// A code to consult, with the filters of the till's own lookups.
struct OnlineConsultation {
    std::string address;  // the consultation's address at the central server
    std::string branch;
    std::string code;
    std::string client;     // empty: any client
    std::string situation;  // "1" active consumers only, "T" all
};

struct OnlineConsultationResult {
    // The central server copied the consumer into the till's database.
    bool consumerBroughtIn = false;
};

class CentralServices {
public:
    virtual ~CentralServices() = default;
    // The consumer's password as stored (scrambled); nothing when the server did not answer.
    virtual std::optional<std::string> readPassword(const CentralConsumer& consumer) = 0;
    // Stores a new (scrambled) password; false when the server did not take it.
    virtual bool updatePassword(const CentralConsumer& consumer, const std::string& scrambled) = 0;
    // Consults a code; nothing when the server could not be reached.
    virtual std::optional<OnlineConsultationResult> consultConsumer(
        const OnlineConsultation& request) = 0;
    // Runs a named method of a server module; returns the method's message, empty on
    // success.
    virtual std::string runMethod(const std::string& method, const std::string& module,
                                  const std::string& textA, const std::string& textB) = 0;
};

}  // namespace consumidor::platform
