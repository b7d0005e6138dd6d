/*
 * Formats and appends the one-line records of the HTTPS exchange log. appendHttpsLog builds each
 * line with httpsLogLine, which passes the address through loggableUrl, and stamps it with the
 * local time.
 */
#include "platform/curl/HttpsLog.h"

#include <ctime>
#include <fstream>
#include <system_error>

namespace consumidor::platform::curl {

namespace {

// A log line stays one line whatever a server or an address holds.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

std::string formatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns 0 when the text does not fit in 32 bytes, which gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

}  // namespace

std::string loggableUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // rfind drops everything up to the last '@', so user information that holds an '@' goes too.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view path;
    if (authorityEnd != std::string_view::npos && url[authorityEnd] == '/') {
        path = url.substr(authorityEnd);
        path = path.substr(0, path.find_first_of("?#"));
    }
    return oneLine(std::string(url.substr(0, authorityStart)) + std::string(authority) +
                   std::string(path));
}

std::string httpsLogLine(const HttpsLogEntry& entry) {
    std::string line = entry.method + " " + loggableUrl(entry.url) + " ";
    // On failure the status is replaced by ERRO and the failure text.
    line += entry.failure.empty() ? std::to_string(entry.status) : "ERRO " + entry.failure;
    line += " " + std::to_string(entry.elapsed.count()) + " ms " + std::to_string(entry.bytes) +
            " bytes";
    return oneLine(std::move(line));
}

void appendHttpsLog(const std::filesystem::path& folder, const HttpsLogEntry& entry) noexcept {
    try {
        std::error_code ignored;
        // A folder that cannot be made shows up as an unopened stream, which writes nothing.
        std::filesystem::create_directories(folder, ignored);
        std::ofstream out(folder / ("HTTPS_" + formatNow("%Y%m%d") + ".txt"),
                          std::ios::binary | std::ios::app);
        out << formatNow("%d/%m/%Y %H:%M:%S") << " - " << httpsLogLine(entry) << "\r\n";
    } catch (...) {
        // The log is for diagnosis; a full disk must not fail the request it describes.
    }
}

}  // namespace consumidor::platform::curl
