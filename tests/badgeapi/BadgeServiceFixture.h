#pragma once
// The whole form against a badge service double: an HTTPS server on loopback whose answers
// each test scripts, reached through the libcurl adapter that trusts the double's throwaway
// certificate.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/curl/CurlHttps.h"
#include "support/FormFixture.h"
#include "support/TestData.h"
#include "support/TlsTestServer.h"

namespace consumidor::test {

// What the double was asked.
struct AskedRequest {
    std::string method;
    std::string path;
    std::string headerValue;  // the x-api-key or Authorization header
    std::string body;
};

class BadgeServiceFixture : public FormFixture {
public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

    BadgeServiceFixture()
        : certificate(makeCertificate(home / "tls")),
          server(certificate),
          curl({.caFile = certificate.certificate}) {
        sql(testDataText("identification.sql"));
        auto handler = [this](const httplib::Request& q, httplib::Response& a) {
            {
                const std::lock_guard lock(mutex);
                const std::string header = q.has_header("x-api-key")
                                               ? q.get_header_value("x-api-key")
                                               : q.get_header_value("Authorization");
                asked.push_back({q.method, q.target, header, q.body});
            }
            answer(q, a);
        };
        server.routes().Get(".*", handler);
        server.routes().Post(".*", handler);
        server.start();
        https = &curl;
    }

    // The double answers with a status and a body.
    void answerWith(int status, std::string body, std::string contentType = "application/json") {
        answer = [=](const httplib::Request&, httplib::Response& a) {
            a.status = status;
            a.set_content(body, contentType);
        };
    }

    // The till reaches the double through another client.
    void useHttps(platform::Https& other) { https = &other; }

    std::vector<AskedRequest> requests() {
        const std::lock_guard lock(mutex);
        return asked;
    }

    TestCertificate certificate;
    TlsTestServer server;
    platform::curl::CurlHttps curl;
    Answer answer = [](const httplib::Request&, httplib::Response& a) { a.status = 404; };
    std::mutex mutex;
    std::vector<AskedRequest> asked;
};

}  // namespace consumidor::test
