#pragma once
// The port of HTTPS requests to the external badge services and the central server.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace consumidor::platform {

struct HttpsRequest {
    std::string url;
    std::string method;  // "GET", "POST"
    std::string body;
    std::vector<std::string> headers;  // "Name: value" lines; never logged
    std::string basicCredentials;      // "user:password" sent as Basic authorisation; empty: none
    std::chrono::seconds timeout{10};  // for the whole exchange
    std::filesystem::path logFolder;   // where the exchange is logged; empty: not logged
};

struct HttpsResponse {
    int status = 0;
    std::string body;
};

class Https {
public:
    virtual ~Https() = default;
    // One request; throws std::runtime_error when no answer came (refused, timed out, a
    // certificate that does not verify).
    virtual HttpsResponse request(const HttpsRequest& request) = 0;
};

}  // namespace consumidor::platform
