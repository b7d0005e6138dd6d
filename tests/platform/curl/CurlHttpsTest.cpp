// The libcurl adapter against HTTPS servers on loopback: what it sends, what it refuses
// (unverified certificates, redirects, oversized, cut or late answers, plain http) and the one
// log line per request without keys or authorisations.

#include "platform/curl/CurlHttps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/curl/HttpsLog.h"
#include "support/LoopbackListener.h"
#include "support/TempDir.h"
#include "support/TlsTestServer.h"

namespace consumidor::platform::curl {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class CurlHttpsTest : public ::testing::Test {
protected:
    // certificate must exist before server is built from it; members initialise in declaration
    // order, dir then certificate then server, which this list relies on.
    CurlHttpsTest() : certificate(test::makeCertificate(dir / "server")), server(certificate) {
        auto& r = server.routes();
        // Echoes the path and the x-api-key header, so a test sees exactly what was sent.
        r.Get("/echo/(.*)", [](const httplib::Request& q, httplib::Response& a) {
            a.set_content("path=" + q.path + " key=" + q.get_header_value("x-api-key"),
                          "text/plain");
        });
        // Answers 201 with the Authorization header, Content-Type and body joined by '|'.
        r.Post("/post", [](const httplib::Request& q, httplib::Response& a) {
            a.status = 201;
            a.set_content(q.get_header_value("Authorization") + "|" +
                              q.get_header_value("Content-Type") + "|" + q.body,
                          "text/plain");
        });
        r.Get("/slow", [this](const httplib::Request&, httplib::Response& a) {
            // Eight seconds outlasts every client timeout used here; stopping the server cuts the
            // wait short, so teardown does not wait for it.
            server.sleepUnlessStopping(std::chrono::seconds(8));
            a.set_content("late", "text/plain");
        });
        r.Get("/huge", [](const httplib::Request&, httplib::Response& a) {
            // 10 MiB, far beyond the 1048576-byte limit the failure test expects in the error.
            a.set_content(std::string(10 * 1024 * 1024, 'x'), "text/plain");
        });
        r.Get("/cut", [](const httplib::Request&, httplib::Response& a) {
            // Announces 1000 bytes but writes only 18 before stopping.
            a.set_content_provider(1000, "application/json",
                                   [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                       sink.write("{\"response_code\":2", 18);
                                       return false;  // the connection drops mid-body
                                   });
        });
        r.Get("/redirect", [](const httplib::Request&, httplib::Response& a) {
            // Points at another host; the client must hand back the 302 instead of following it.
            a.set_redirect("https://elsewhere.example/steal");
        });
        server.start();
    }

    CurlHttps trusting(WaitingHooks hooks = {}) {
        // Trusts only the test certificate; no hooks unless given.
        return CurlHttps({.caFile = certificate.certificate}, std::move(hooks));
    }

    HttpsRequest get(const std::string& path) {
        // Two seconds, so /slow, which sleeps eight, always times out.
        return {.url = server.url(path), .method = "GET", .timeout = std::chrono::seconds(2)};
    }

    std::string logText() const {
        std::string all;
        // Reads every file in the log folder, whatever its name.
        for (const auto& f : std::filesystem::directory_iterator(dir / "log")) {
            std::ifstream in(f.path(), std::ios::binary);
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }

    test::TempDir dir;
    test::TestCertificate certificate;
    test::TlsTestServer server;
};

TEST_F(CurlHttpsTest, SendsTheHeadersAndAnswersTheStatusAndBody) {
    HttpsRequest request = get("/echo/0012");
    request.headers = {"x-api-key: k3y"};
    const HttpsResponse answer = trusting().request(request);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "path=/echo/0012 key=k3y");
}

TEST_F(CurlHttpsTest, PostsTheBodyWithBasicAuthorisation) {
    HttpsRequest request{.url = server.url("/post"),
                         .method = "POST",
                         .body = "<root><NumCra>77</NumCra></root>",
                         .headers = {"Content-Type: application/xml"},
                         .basicCredentials = "vuravod:vuravod"};
    const HttpsResponse answer = trusting().request(request);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body,
              "Basic dnVyYXZvZDp2dXJhdm9k|application/xml|<root><NumCra>77</NumCra></root>");
}

TEST_F(CurlHttpsTest, RedirectsAreHandedBackNotFollowed) {
    const HttpsResponse answer = trusting().request(get("/redirect"));
    EXPECT_EQ(answer.status, 302);
}

// Each way an exchange fails throws with its cause, well within its timeout.
TEST_F(CurlHttpsTest, FailuresThrowNamingTheCause) {
    // Binding and then closing a loopback socket leaves a port with no listener, so connecting
    // there is refused.
    sockaddr_in closed{};
    const int fd = test::listenOnLoopback(closed, 1);
    ASSERT_GE(fd, 0);
    ::close(fd);  // nothing listens there any more
    const std::string refusedUrl =
        "https://127.0.0.1:" + std::to_string(ntohs(closed.sin_port)) + "/";
    // Issued for other.example, which does not match the server's address.
    const test::TestCertificate otherHost =
        test::makeCertificate(dir / "other", "DNS:other.example");
    struct Case {
        const char* name;
        CurlHttpsSettings settings;
        std::string url;
        const char* cause;
    };
    // An empty cause is a substring of any message, so the last two rows only require a
    // runtime_error.
    const Case cases[] = {
        {"self-signed, CA not configured", {}, server.url("/echo/1"), "certificate error"},
        {"certificate for another host",
         {.caFile = otherHost.certificate},
         server.url("/echo/1"),
         "certificate error"},
        {"refused", {.caFile = certificate.certificate}, refusedUrl, "onnect"},
        {"slow past the timeout",
         {.caFile = certificate.certificate},
         server.url("/slow"),
         "timed out"},
        {"10 MB answer",
         {.caFile = certificate.certificate},
         server.url("/huge"),
         "larger than 1048576 bytes"},
        {"cut mid-body", {.caFile = certificate.certificate}, server.url("/cut"), ""},
        {"plain http",
         {.caFile = certificate.certificate},
         "http://127.0.0.1:" + std::to_string(server.port()) + "/echo/1",
         ""},
    };
    for (const Case& c : cases) {
        // A new client per case, built with that case's settings and no hooks.
        CurlHttps https(c.settings);
        const auto start = std::chrono::steady_clock::now();
        try {
            // A one-second timeout leaves a clear gap below the four-second bound checked
            // afterwards.
            https.request({.url = c.url, .method = "GET", .timeout = std::chrono::seconds(1)});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.cause)) << c.name;
        }
        // The timeout bounds the whole exchange; the margin only absorbs a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.name;
    }
}

TEST_F(CurlHttpsTest, TheScreenIsServedWhileTheRequestRuns) {
    int started = 0;
    int waiting = 0;
    int finished = 0;
    CurlHttps https = trusting({.started = [&] { ++started; },
                                .waiting = [&] { ++waiting; },
                                .finished = [&] { ++finished; }});
    // /slow outlasts the two-second timeout, so the request throws after many waiting calls.
    EXPECT_THROW(https.request(get("/slow")), std::runtime_error);
    EXPECT_EQ(started, 1);
    EXPECT_GT(waiting, 10);  // every 20 ms during about two seconds
    EXPECT_EQ(finished, 1);
}

TEST_F(CurlHttpsTest, LogsOneLinePerRequestWithoutSecrets) {
    CurlHttps https = trusting();
    // The query and the fragment must not reach the log.
    HttpsRequest request = get("/echo/42?token=s3cr3t#frag");
    request.headers = {"x-api-key: k3y-value", "Authorization: Bearer t0ken"};
    request.basicCredentials = "user:pa55";
    request.logFolder = dir / "log";
    // First request succeeds; the second times out, giving one success line and one error line.
    https.request(request);
    HttpsRequest late = get("/slow");
    late.timeout = std::chrono::seconds(1);
    late.logFolder = dir / "log";
    EXPECT_THROW(https.request(late), std::runtime_error);

    const std::string log = logText();
    std::istringstream lines(log);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    // 27 bytes is the body "path=/echo/42 key=k3y-value": 5 + 8 + 5 + 9. The trailing \r is left
    // by getline from the CRLF line ending.
    EXPECT_THAT(first, testing::MatchesRegex(
                           "[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8} - GET "
                           "https://127\\.0\\.0\\.1:[0-9]+/echo/42 200 [0-9]+ ms 27 bytes\r"));
    EXPECT_THAT(second, HasSubstr("/slow ERRO timed out"));
    // None of the query value, API key, bearer token, password or fragment appears anywhere in the
    // log.
    for (const char* secret : {"s3cr3t", "k3y-value", "t0ken", "pa55", "frag"}) {
        EXPECT_THAT(log, Not(HasSubstr(secret))) << secret;
    }
}

TEST(HttpsLogTest, LoggableUrlKeepsOnlySchemeHostPortAndPath) {
    // User info, query and fragment are dropped, and the port stays.
    EXPECT_EQ(loggableUrl("https://u:p@host:8443/a/b?x=1#y"), "https://host:8443/a/b");
    EXPECT_EQ(loggableUrl("https://host?x=1"), "https://host");
    // CR and LF become spaces, so a URL cannot start a new log line.
    EXPECT_EQ(loggableUrl("https://host/a\r\nb"), "https://host/a  b");
}

}  // namespace
}  // namespace consumidor::platform::curl
