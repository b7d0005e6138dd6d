#pragma once
// The server's structured access log: one JSON object per line for every request (time,
// remote address, method, path without query, status, milliseconds, bytes in and out), and
// one per event worth keeping (a method a till announced, a database error). Never a token,
// a password or a body.

#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>

namespace consumidor::central {

class AccessLog {
public:
    explicit AccessLog(std::ostream& out) : out_(out) {}
    // Writes the entry with its "time" (UTC, ISO 8601) added.
    void write(nlohmann::json entry);

private:
    std::ostream& out_;
    std::mutex mutex_;
};

}  // namespace consumidor::central
