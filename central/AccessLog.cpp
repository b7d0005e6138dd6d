/*
 * Adds a UTC timestamp to each entry and writes it as one JSON line; the mutex guards only the
 * stream write, not the serialization.
 */
#include "central/AccessLog.h"

#include <ctime>

namespace consumidor::central {

namespace {

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

}  // namespace

void AccessLog::write(nlohmann::json entry) {
    entry["time"] = utcNow();
    // Invalid UTF-8 in any value is replaced instead of throwing, so a logged value never aborts
    // the write.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
}

}  // namespace consumidor::central
