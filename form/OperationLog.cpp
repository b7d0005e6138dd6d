/*
 * Writes timestamped one-line entries to two per-day log files under the home directory, each kept
 * open in its own OpenFile record. consumer and hrBadge both go through append, which works under
 * one mutex. append builds the line in a reused buffer and reopens the file when it has no
 * descriptor, when the day has changed, or when stale finds the name no longer leads to it. It
 * then writes the line with writeWhole. stampOf caches the timestamp text for each second, and the
 * path of a day's file comes from a path builder that append receives as a member-function
 * pointer.
 */
#include "form/OperationLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace consumidor::form {

namespace {

struct Date {
    int year;
    unsigned month;
    unsigned day;
};

// Zero-padded decimal of a date part.
std::string padded(long value, int width) {
    char text[16];
    // "%0*ld" takes its width from the argument: padded(7, 2) gives "07" and padded(2024, 4) gives
    // "2024"; a value wider than width is not cut.
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

Date dateOf(core::DateTime t) {
    // Flooring to whole days drops the time of day, so year_month_day splits the calendar date of
    // the time point.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day())};
}

// Appends the message, kept on one line: line breaks and other control characters in it
// (a scanned badge, a server's answer) are written as visible escapes.
void appendOneLine(std::string& out, std::string_view message) {
    for (const char c : message) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(u));
            out += hex;
        } else {
            out += c;
        }
    }
}

void closeFile(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        // Resetting to -1 marks the file closed, so append reopens it and a later close is not
        // repeated.
        descriptor = -1;
    }
}

bool writeWhole(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        // write may take fewer bytes than asked, so the loop resumes after what was written; any
        // negative result, an interrupted call included, ends with false.
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n < 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

OperationLog::OperationLog(std::filesystem::path home, const platform::Clock& clock)
    : home_(std::move(home)), clock_(clock) {}

OperationLog::~OperationLog() {
    closeFile(consumerFile_.descriptor);
    closeFile(hrBadgeFile_.descriptor);
}

std::filesystem::path OperationLog::consumerLogFile() const {
    return consumerLogFileOf(clock_.now());
}

std::filesystem::path OperationLog::hrBadgeLogFile() const {
    return hrBadgeLogFileOf(clock_.now());
}

std::filesystem::path OperationLog::consumerLogFileOf(core::DateTime when) const {
    const Date d = dateOf(when);
    // For 5 March 2024 this gives dados/Consumidor/Consumidor2024/Consumidor050324.txt: day, then
    // month, then a two-digit year.
    return home_ / "dados" / "Consumidor" / ("Consumidor" + padded(d.year, 4)) /
           ("Consumidor" + padded(d.day, 2) + padded(d.month, 2) + padded(d.year % 100, 2) +
            ".txt");
}

std::filesystem::path OperationLog::hrBadgeLogFileOf(core::DateTime when) const {
    const Date d = dateOf(when);
    // For 5 March 2024 this gives Dados/LogRev00400/LogRev00400_2024/Rev00400_0503.txt, with the
    // year only in the folder name.
    return home_ / "Dados" / "LogRev00400" / ("LogRev00400_" + padded(d.year, 4)) /
           ("Rev00400_" + padded(d.day, 2) + padded(d.month, 2) + ".txt");
}

void OperationLog::consumer(std::string_view message) const noexcept {
    try {
        append(consumerFile_, &OperationLog::consumerLogFileOf, message);
    } catch (...) {
        // The trace must never get in the way of identifying the consumer.
    }
}

void OperationLog::hrBadge(std::string_view message) const {
    append(hrBadgeFile_, &OperationLog::hrBadgeLogFileOf, message);
}

void OperationLog::append(OpenFile& file, FileOfDay fileOf, std::string_view message) const {
    // The time is read once and cut to whole seconds, so the stamp and the day used below describe
    // the same instant.
    const auto now = std::chrono::floor<std::chrono::seconds>(clock_.now());
    // One mutex guards both files, line_ and the stamp cache, all of which are mutable members
    // changed from const methods.
    const std::lock_guard lock(writing_);
    std::string& line = line_;
    line = stampOf(now);
    line += " - ";
    appendOneLine(line, message);
    line += "\r\n";
    const auto day = std::chrono::floor<std::chrono::days>(now);
    // Order matters: stale calls fstat on the descriptor, so it runs only when a file is open and
    // belongs to today.
    if (file.descriptor < 0 || file.day != day || stale(file)) {
        // The path is built from now, so the first line after midnight opens the new day's file.
        reopen(file, (this->*fileOf)(now));
        file.day = day;
    }
    if (!writeWhole(file.descriptor, line)) {
        // Closing after a failed write makes the next line reopen the file instead of reusing the
        // descriptor that failed.
        closeFile(file.descriptor);
        throw std::runtime_error("Não foi possível gravar o log " + file.path.string());
    }
}

const std::string& OperationLog::stampOf(std::chrono::local_seconds when) const {
    // The empty test covers the first call, when stampedSecond_ is still zero-initialised and
    // could equal when.
    if (stamp_.empty() || when != stampedSecond_) {
        stamp_ = core::toText(core::DateTime(when));
        stampedSecond_ = when;
    }
    return stamp_;
}

// Removed (no name left) at once; moved or replaced within a second, so that the path is
// looked up once a second at most however many lines are written.
bool OperationLog::stale(OpenFile& file) {
    struct stat open {};
    // st_nlink of zero means every name of the open file was removed; this is checked on every
    // line because fstat needs no path lookup.
    if (::fstat(file.descriptor, &open) != 0 || open.st_nlink == 0) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // reopen also sets checked, so the name is not looked up during the first second after
    // opening.
    if (now - file.checked < std::chrono::seconds{1}) {
        return false;
    }
    file.checked = now;
    struct stat named {};
    // The name leads elsewhere when stat fails or when device and inode differ from the open file,
    // as after a rename followed by a new file under the old name.
    return ::stat(file.path.c_str(), &named) != 0 || named.st_dev != open.st_dev ||
           named.st_ino != open.st_ino;
}

void OperationLog::reopen(OpenFile& file, const std::filesystem::path& path) {
    closeFile(file.descriptor);
    // create_directories throws on failure; consumer swallows that error and hrBadge lets it pass
    // to its caller.
    std::filesystem::create_directories(path.parent_path());
    // O_APPEND writes each line at the current end of the file, 0666 is reduced by the process
    // umask, and O_CLOEXEC keeps the descriptor out of child processes.
    file.descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file.descriptor < 0) {
        throw std::runtime_error("Não foi possível abrir o log " + path.string());
    }
    file.path = path;
    file.checked = std::chrono::steady_clock::now();
}

}  // namespace consumidor::form
