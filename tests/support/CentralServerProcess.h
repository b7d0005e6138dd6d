/*
 * Starts the consumidor-central program in the constructor with the Settings turned into
 * command-line flags. The server's stderr is piped back to the parent, and start blocks on that
 * pipe until the server reports its listening port. stop sends SIGTERM, waits for the child,
 * closes the pipe and keeps the exit status. The destructor calls stop, and restart stops the
 * server and starts it again on the port it had.
 */
#pragma once
// The reference central server run as the tills meet it: the consumidor-central program on a
// port of 127.0.0.1 with a throwaway certificate, stopped by SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The POSIX process environment; start copies it into the child's environment, leaving out any
// inherited token variable.
extern char** environ;

namespace consumidor::test {

class CentralServerProcess {
public:
    struct Settings {
        std::filesystem::path program;
        std::filesystem::path certificate;
        std::filesystem::path key;
        std::string database;  // connection string
        std::string token;
        std::filesystem::path accessLog;
        // Passed as --port; port_ is always taken from the server's own output, never from this
        // field.
        int port = 0;  // 0: a free one
        int threads = 4;
    };

    explicit CentralServerProcess(Settings settings) : settings_(std::move(settings)) { start(); }
    ~CentralServerProcess() { stop(); }
    CentralServerProcess(const CentralServerProcess&) = delete;
    CentralServerProcess& operator=(const CentralServerProcess&) = delete;

    int port() const { return port_; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int stop() {
        // pid_ is -1 once stopped, so a second stop (for example from the destructor after an
        // explicit one) sends no signal and returns the saved status.
        if (pid_ <= 0) {
            return exitStatus_;
        }
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        close(output_);
        // A server that exits with code 0 on SIGTERM gives 0; one killed by the signal gives -1.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
    }

    // Stops the server and starts it again on the same port.
    void restart() {
        stop();
        // Pins the port so clients that already hold url() reach the new server; with the original
        // 0 it could listen elsewhere.
        settings_.port = port_;
        start();
    }

private:
    void start() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only stderr is redirected; stdout stays the test's own.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        // The child drops the read end so that only the parent holds it.
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> args = {settings_.program.string(),
                                         "--cert",
                                         settings_.certificate.string(),
                                         "--key",
                                         settings_.key.string(),
                                         "--port",
                                         std::to_string(settings_.port),
                                         "--db",
                                         settings_.database,
                                         "--threads",
                                         std::to_string(settings_.threads),
                                         "--access-log",
                                         settings_.accessLog.string()};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The token entry is placed first and inherited copies are skipped, so the server sees
        // only the token from the Settings.
        std::vector<std::string> environment = {"CONSUMIDOR_CENTRAL_TOKEN=" + settings_.token};
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string(*e).starts_with("CONSUMIDOR_CENTRAL_TOKEN=")) {
                environment.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // posix_spawn does not search PATH, so program must name the file itself.
        const int spawned =
            posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, read returns end-of-file once the child exits;
        // without this, readListeningPort would block forever on a dead server.
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (spawned != 0) {
            throw std::runtime_error("cannot start " + settings_.program.string());
        }
        port_ = readListeningPort();
    }

    // Reads the server's output until it says where it listens.
    int readListeningPort() {
        std::string seen;
        char c;
        const std::string marker = "listening on https://127.0.0.1:";
        // Reads one byte at a time until a complete line holds the marker, or until end-of-file.
        while (read(output_, &c, 1) == 1) {
            seen += c;
            if (c == '\n' && seen.find(marker) != std::string::npos) {
                return std::stoi(seen.substr(seen.find(marker) + marker.size()));
            }
        }
        // End-of-file came before the marker, so the server exited or closed stderr; seen carries
        // all it wrote.
        throw std::runtime_error("consumidor-central did not start: " + seen);
    }

    Settings settings_;
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};

}  // namespace consumidor::test
