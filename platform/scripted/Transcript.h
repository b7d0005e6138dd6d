#pragma once
// What the scripted UI showed: every dialog with its answer, and notes on whatever did not go
// as the script said (unanswered dialogs, unused answers, clicks not delivered, the end of
// the script).

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Value.h"

namespace consumidor::platform::scripted {

struct DialogRecord {
    // "message", "question", "keypad", "search", "additional_info", "progress",
    // "consumer_edit", "fiscal_reports", "presence_list", "turnstile_import" or "note".
    std::string kind;
    std::string text;
    std::string screenCode;
    int messageKind = -1;  // the MessageKind of notices and questions; -1 for the rest
    std::string answer;
    core::DateTime at;
};

class Transcript {
public:
    void add(DialogRecord record) { records_.push_back(std::move(record)); }
    void note(std::string text, core::DateTime at);
    const std::vector<DialogRecord>& records() const { return records_; }
    // A JSON array of objects with the record's fields; "at" as "YYYY-MM-DD HH:MM:SS.mmm".
    nlohmann::json toJson() const;
    // Writes toJson() to a file; throws std::runtime_error naming the path on failure.
    void writeJson(const std::filesystem::path& path) const;

private:
    std::vector<DialogRecord> records_;
};

// "YYYY-MM-DD HH:MM:SS.mmm".
std::string timestampText(core::DateTime at);

}  // namespace consumidor::platform::scripted
