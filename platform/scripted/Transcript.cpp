#include "platform/scripted/Transcript.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace consumidor::platform::scripted {

void Transcript::note(std::string text, core::DateTime at) {
    records_.push_back({"note", std::move(text), "", -1, "", at});
}

nlohmann::json Transcript::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const DialogRecord& record : records_) {
        list.push_back({{"kind", record.kind},
                        {"text", record.text},
                        {"screenCode", record.screenCode},
                        {"messageKind", record.messageKind},
                        {"answer", record.answer},
                        {"at", timestampText(record.at)}});
    }
    return list;
}

void Transcript::writeJson(const std::filesystem::path& path) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A dialog's text may quote bytes that are not UTF-8: each becomes U+FFFD rather than
    // making dump throw, so the transcript is always valid JSON.
    file << toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write transcript file '" + path.string() + "'");
    }
}

std::string timestampText(core::DateTime at) {
    using namespace std::chrono;
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{floor<milliseconds>(at - day)};
    // Sized for the widest value of every field, which the compiler cannot rule out.
    char text[96];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld.%03ld", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
        static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
    return text;
}

}  // namespace consumidor::platform::scripted
