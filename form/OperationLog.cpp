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
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

Date dateOf(core::DateTime t) {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day())};
}

// Keeps each entry on one line: line breaks and other control characters in a message
// (a scanned badge, a server's answer) are written as visible escapes.
std::string oneLine(std::string_view message) {
    std::string out;
    out.reserve(message.size());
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
    return out;
}

// Whether the name still leads to the open file: not moved, removed or replaced since.
bool namesOpenFile(const std::filesystem::path& path, int descriptor) {
    struct stat named {};
    struct stat open {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(descriptor, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void closeFile(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

bool writeWhole(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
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
    const Date d = dateOf(clock_.now());
    return home_ / "dados" / "Consumidor" / ("Consumidor" + padded(d.year, 4)) /
           ("Consumidor" + padded(d.day, 2) + padded(d.month, 2) + padded(d.year % 100, 2) +
            ".txt");
}

std::filesystem::path OperationLog::hrBadgeLogFile() const {
    const Date d = dateOf(clock_.now());
    return home_ / "Dados" / "LogRev00400" / ("LogRev00400_" + padded(d.year, 4)) /
           ("Rev00400_" + padded(d.day, 2) + padded(d.month, 2) + ".txt");
}

void OperationLog::consumer(std::string_view message) const noexcept {
    try {
        append(consumerFile_, consumerLogFile(), message);
    } catch (...) {
        // The trace must never get in the way of identifying the consumer.
    }
}

void OperationLog::hrBadge(std::string_view message) const {
    append(hrBadgeFile_, hrBadgeLogFile(), message);
}

void OperationLog::append(OpenFile& file, const std::filesystem::path& path,
                          std::string_view message) const {
    const auto now = std::chrono::floor<std::chrono::seconds>(clock_.now());
    const std::string line = core::toText(core::DateTime(now)) + " - " + oneLine(message) + "\r\n";
    const std::lock_guard lock(writing_);
    if (file.descriptor < 0 || file.path != path || !namesOpenFile(path, file.descriptor)) {
        closeFile(file.descriptor);
        std::filesystem::create_directories(path.parent_path());
        file.descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (file.descriptor < 0) {
            throw std::runtime_error("Não foi possível abrir o log " + path.string());
        }
        file.path = path;
    }
    if (!writeWhole(file.descriptor, line)) {
        closeFile(file.descriptor);
        throw std::runtime_error("Não foi possível gravar o log " + path.string());
    }
}

}  // namespace consumidor::form
