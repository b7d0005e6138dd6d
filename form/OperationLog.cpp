#include "form/OperationLog.h"

#include <cstdio>
#include <fstream>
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

}  // namespace

OperationLog::OperationLog(std::filesystem::path home, const platform::Clock& clock)
    : home_(std::move(home)), clock_(clock) {}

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
        append(consumerLogFile(), message);
    } catch (...) {
        // The trace must never get in the way of identifying the consumer.
    }
}

void OperationLog::hrBadge(std::string_view message) const {
    append(hrBadgeLogFile(), message);
}

void OperationLog::append(const std::filesystem::path& file, std::string_view message) const {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        throw std::runtime_error("Não foi possível abrir o log " + file.string());
    }
    const auto now = std::chrono::floor<std::chrono::seconds>(clock_.now());
    out << core::toText(core::DateTime(now)) << " - " << oneLine(message) << "\r\n";
    out.close();
    if (!out) {
        throw std::runtime_error("Não foi possível gravar o log " + file.string());
    }
}

}  // namespace consumidor::form
