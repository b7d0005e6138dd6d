#pragma once
// The exchange log of HTTPS requests: one line per request in a daily file under the folder
// the caller names, with the method, the address without its query or credentials, the status
// or the failure, the time taken and the answer's size. Headers and bodies are never written,
// so keys and authorisations stay out of it.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace consumidor::platform::curl {

// The address as it may be logged: scheme, host, port and path; no user information, query
// or fragment.
std::string loggableUrl(std::string_view url);

struct HttpsLogEntry {
    std::string method;
    std::string url;
    int status = 0;       // 0 when no answer came
    std::string failure;  // why no answer came; empty when one did
    std::chrono::milliseconds elapsed{0};
    std::size_t bytes = 0;
};

// The line of one request, without date and line end.
std::string httpsLogLine(const HttpsLogEntry& entry);

// Appends "dd/mm/yyyy hh:mm:ss - line" with CR LF to folder/HTTPS_YYYYMMDD.txt, creating the
// folder. A log that cannot be written never fails the request: errors are swallowed.
void appendHttpsLog(const std::filesystem::path& folder, const HttpsLogEntry& entry) noexcept;

}  // namespace consumidor::platform::curl
