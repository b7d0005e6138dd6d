/*
 * Reads and edits the reader simulator's control file, a text of keyword-and-argument lines whose
 * path comes from an environment variable. Each operation goes through update with a Lock, which
 * opens the file and holds an exclusive flock until it is destroyed, so reading, editing and
 * writing happen as one step against other processes. Blank lines and lines starting with '#'
 * after trimming are skipped when searching. The lambdas passed to update return true only when
 * they changed the lines.
 */
#include "platform/fingerprint/SimulatorControl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace consumidor::platform::fingerprint {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool meaningful(std::string_view line) {
    const std::string_view t = trimmed(line);
    return !t.empty() && t.front() != '#';
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
    throw std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

}  // namespace

std::string_view controlKeyword(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.substr(0, t.find_first_of(" \t"));
}

// Example: "  sample  ABC " gives the keyword "sample" and the argument "ABC"; a keyword alone has
// an empty argument.
std::string_view controlArgument(std::string_view line) {
    const std::string_view t = trimmed(line);
    const auto blank = t.find_first_of(" \t");
    return blank == std::string_view::npos ? std::string_view{} : trimmed(t.substr(blank));
}

std::optional<SimulatorControl> SimulatorControl::fromEnvironment() {
    const char* file = std::getenv(kSimulatorControlVariable);
    // An unset or empty variable means there is no simulator.
    if (file == nullptr || *file == '\0') {
        return std::nullopt;
    }
    return SimulatorControl(file);
}

SimulatorControl::Lock::Lock(const std::filesystem::path& file) {
    // The file is created if it is missing, so a lock can be taken before anything has been
    // written to it.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        fail("cannot open the reader simulator's control file", file);
    }
    // flock is retried when a signal interrupts the wait; any other error closes the descriptor
    // and throws.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fail("cannot lock the reader simulator's control file", file);
        }
    }
}

SimulatorControl::Lock::~Lock() {
    ::close(fd_);  // releases the lock
}

std::vector<std::string> SimulatorControl::Lock::read() const {
    std::string text;
    char buffer[4096];
    ::lseek(fd_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

void SimulatorControl::Lock::write(const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) {
        text += line + '\n';
    }
    // Truncates before writing so a shorter list leaves no tail of the old text; a short write
    // throws.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0 ||
        ::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write the reader simulator's control file");
    }
}

void SimulatorControl::append(std::string_view line) const {
    update([&](std::vector<std::string>& lines) {
        lines.emplace_back(line);
        return true;
    });
}

std::optional<std::string> SimulatorControl::setting(std::string_view keyword) const {
    std::optional<std::string> value;
    update([&](std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            // Every matching line is read, so the last one in the file wins.
            if (meaningful(line) && controlKeyword(line) == keyword) {
                value = std::string(controlArgument(line));
            }
        }
        // Nothing was changed.
        return false;
    });
    return value;
}

std::optional<std::string> SimulatorControl::take(
    const std::vector<std::string_view>& keywords) const {
    std::optional<std::string> taken;
    update([&](std::vector<std::string>& lines) {
        // Lines are searched in file order. The first one whose keyword is any of the given ones
        // is taken, trimmed and with its keyword included.
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            if (!meaningful(*it)) {
                continue;
            }
            for (const std::string_view keyword : keywords) {
                if (controlKeyword(*it) == keyword) {
                    taken = std::string(trimmed(*it));
                    // Returning right after erase keeps the invalidated iterator from being used.
                    lines.erase(it);
                    return true;
                }
            }
        }
        return false;
    });
    return taken;
}

}  // namespace consumidor::platform::fingerprint
