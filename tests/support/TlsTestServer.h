#pragma once
// HTTPS servers on a free port of 127.0.0.1 for the tests of the network clients, with
// throwaway certificates made by the openssl command. Each test scripts the answers.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace consumidor::test {

// A self-signed certificate and its key.
struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

// Makes a certificate in folder for a subject alternative name such as "IP:127.0.0.1" or
// "DNS:other.example".
inline TestCertificate makeCertificate(const std::filesystem::path& folder,
                                       const std::string& altName = "IP:127.0.0.1") {
    const TestCertificate made{folder / "cert.pem", folder / "key.pem"};
    std::filesystem::create_directories(folder);
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=consumidor-test -addext "
        "subjectAltName=" +
        altName + " -keyout '" + made.key.string() + "' -out '" + made.certificate.string() +
        "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("openssl could not make a test certificate");
    }
    return made;
}

class TlsTestServer {
public:
    explicit TlsTestServer(const TestCertificate& certificate)
        : server_(certificate.certificate.c_str(), certificate.key.c_str()) {
        if (!server_.is_valid()) {
            throw std::runtime_error("the test server could not load its certificate");
        }
    }
    ~TlsTestServer() { stop(); }
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // Where the answers are scripted, before start().
    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("the test server found no free port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void stop() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Waits as long as a slow answer should, or until the server stops.
    void sleepUnlessStopping(std::chrono::milliseconds total) const {
        const auto until = std::chrono::steady_clock::now() + total;
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace consumidor::test
