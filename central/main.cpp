// consumidor-central: serves the central protocol over HTTPS until SIGTERM or SIGINT.

#include <signal.h>

#include <fstream>
#include <iostream>
#include <thread>

#include "central/CentralApi.h"
#include "central/CentralOptions.h"

namespace {

using namespace consumidor::central;

int serve(const CentralOptions& options) {
    std::ofstream logFile;
    if (!options.accessLog.empty()) {
        logFile.open(options.accessLog, std::ios::app);
        if (!logFile) {
            std::cerr << "consumidor-central: cannot write " << options.accessLog << "\n";
            return 2;
        }
    }
    AccessLog log(options.accessLog.empty() ? std::cout : logFile);
    DatabasePool pool(options.database, options.threads);
    const BearerToken token(options.token);
    CentralApi api(pool, token, log);

    httplib::SSLServer server(options.certificate.c_str(), options.key.c_str());
    if (!server.is_valid()) {
        std::cerr << "consumidor-central: cannot load the certificate or key\n";
        return 2;
    }
    const std::size_t threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(options.maxBodyBytes);
    // Headers and body leave in separate writes: without this each answer waits out the
    // client's delayed acknowledgement (some 40 ms).
    server.set_tcp_nodelay(true);
    server.set_read_timeout(std::chrono::seconds(10));
    server.set_write_timeout(std::chrono::seconds(10));
    api.install(server);

    const int port = options.port == 0
                         ? server.bind_to_any_port(options.address)
                         : (server.bind_to_port(options.address, options.port) ? options.port : -1);
    if (port <= 0) {
        std::cerr << "consumidor-central: cannot listen on " << options.address << ":"
                  << options.port << "\n";
        return 2;
    }
    // SIGTERM and SIGINT are taken by one thread that stops the server; the requests under
    // way finish and listen_after_bind returns.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    std::cerr << "consumidor-central: listening on https://" << options.address << ":" << port
              << std::endl;
    const bool served = server.listen_after_bind();
    if (stopper.joinable()) {
        // Stopped by a signal, the thread has ended; otherwise wake it with one.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    std::cerr << "consumidor-central: stopped" << std::endl;
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Blocked in every thread: only the stopper takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        const CentralOptions options =
            parseCentralOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << kCentralUsage;
            return 0;
        }
        return serve(options);
    } catch (const std::invalid_argument& e) {
        std::cerr << "consumidor-central: " << e.what() << "\n\n" << kCentralUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "consumidor-central: " << e.what() << "\n";
        return 1;
    }
}
