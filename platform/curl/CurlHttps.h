#pragma once
// HTTPS requests on libcurl. The peer's certificate and host name are always verified against
// the system's CA store, to which a site's private CA file may be added; only https is spoken,
// redirects are handed back rather than followed, the timeout bounds the whole exchange and the
// answer's size is bounded. While a request runs the caller's thread keeps serving its events
// through the waiting hooks, so the operator's screen keeps painting.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Https.h"

namespace consumidor::platform::curl {

struct CurlHttpsSettings {
    std::filesystem::path caFile;                // empty: the system's CA store only
    std::size_t maxResponseBytes = 1024 * 1024;  // a longer answer fails the request
};

// What the caller's thread does while a request runs: started() once, then waiting() about
// every 20 ms, then finished() once, whatever the outcome.
struct WaitingHooks {
    std::function<void()> started;
    std::function<void()> waiting;
    std::function<void()> finished;
};

class CurlHttps final : public Https {
public:
    explicit CurlHttps(CurlHttpsSettings settings, WaitingHooks hooks = {});
    ~CurlHttps() override;
    CurlHttps(const CurlHttps&) = delete;
    CurlHttps& operator=(const CurlHttps&) = delete;

    // Throws std::runtime_error naming the cause (connection refused, timed out, certificate
    // not verified, answer too large) when no whole answer came.
    HttpsResponse request(const HttpsRequest& request) override;

private:
    HttpsResponse perform(const HttpsRequest& request);

    CurlHttpsSettings settings_;
    WaitingHooks hooks_;
    // Kept across requests: it caches the CA store and keeps connections to reuse.
    void* multi_;
};

}  // namespace consumidor::platform::curl
