/*
 * Ends and starts programs through /proc and POSIX calls. terminate scans numeric /proc entries
 * and matches each readable executable against the name. It sends SIGTERM, polls until the grace
 * period passes, sends SIGKILL to the survivors and waits once more. start spawns a program
 * directly and records its pid in started_. terminate, start and the destructor first reap started
 * programs that have ended, so none stays as a zombie.
 */
#include "platform/processes/LinuxProcesses.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace consumidor::platform::processes {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPoll{20};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The executable of a running process; empty when it cannot be read (ended, a kernel
// thread, another user's).
std::string executableOf(pid_t pid) {
    std::error_code error;
    std::string path = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", error);
    constexpr std::string_view kDeleted = " (deleted)";
    // A running program whose file was replaced or removed shows this suffix; dropping it lets the
    // program still match by name.
    if (path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    return error ? std::string() : path;
}

bool ownedByUs(pid_t pid) {
    struct stat info {};
    const std::string dir = "/proc/" + std::to_string(pid);
    return ::stat(dir.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

// Ended: no longer there, or only waiting for its parent to collect its exit.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The state letter follows the name in parentheses. Searching for the last ')' keeps a name
    // containing ')' from misleading the parse, and the state sits two characters on, after the
    // space.
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

std::vector<pid_t> runningPids() {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only numeric entries are processes; an unreadable /proc gives an empty list.
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) {
            pids.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return pids;
}

// Waits until every process has ended or the time is up; returns those still running.
std::vector<pid_t> waitForEnd(std::vector<pid_t> pids, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (true) {
        std::erase_if(pids, ended);
        if (pids.empty() || std::chrono::steady_clock::now() >= deadline) {
            return pids;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace

LinuxProcesses::LinuxProcesses(std::chrono::milliseconds grace) : grace_(grace) {}

LinuxProcesses::~LinuxProcesses() {
    reapStarted();
}

int LinuxProcesses::terminate(const std::string& name) {
    reapStarted();
    const fs::path wanted(name);
    // A name with a directory is compared with the whole executable path, otherwise only file
    // names are compared, ignoring case either way: "app" matches "/opt/x/APP".
    const bool byPath = wanted.has_parent_path();
    const bool administrator = ::geteuid() == 0;
    std::vector<pid_t> asked;
    for (const pid_t pid : runningPids()) {
        // Without root, only this user's processes are considered; this process itself never is.
        if (pid == ::getpid() || (!administrator && !ownedByUs(pid))) {
            continue;
        }
        const std::string executable = executableOf(pid);
        if (executable.empty()) {
            continue;
        }
        const bool match = byPath ? sameIgnoringCase(executable, name)
                                  : sameIgnoringCase(fs::path(executable).filename().string(),
                                                     wanted.filename().string());
        // Only processes that accepted SIGTERM are counted and waited for.
        if (match && ::kill(pid, SIGTERM) == 0) {
            asked.push_back(pid);
        }
    }
    for (const pid_t stubborn : waitForEnd(asked, grace_)) {
        ::kill(stubborn, SIGKILL);
    }
    // With the default 3 s grace, stubborn processes can hold terminate for about 6 s. The result
    // counts every signalled process, killed ones included.
    waitForEnd(asked, grace_);
    reapStarted();
    return static_cast<int>(asked.size());
}

void LinuxProcesses::start(const fs::path& program, const std::vector<std::string>& arguments) {
    reapStarted();
    std::string path = program.string();
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // argv points into the buffers of words, so words must not change size after this and must
        // outlive the spawn; argv[0] is the program path.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, and uses the path as given
    // without searching PATH.
    const int error = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        throw std::runtime_error("Não foi possível iniciar " + path + ": " + std::strerror(error));
    }
    started_.push_back(pid);
}

void LinuxProcesses::reapStarted() {
    // waitpid returns 0 for a child still running; a collected pid or an error both remove the
    // entry.
    std::erase_if(started_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace consumidor::platform::processes
