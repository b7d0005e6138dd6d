#pragma once
// The two daily trace logs under the executable directory: the consumer log, written while a
// consumer is identified, and the HR badge service log. Each line goes to the file with one
// write, unbuffered, so a crash loses no line. The day's file stays open between lines; it is
// opened again when the day changes or when its name no longer leads to the open file (an
// operator removed it: at once; moved or replaced it: within a second), so lines do not
// vanish into a file nobody can find.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace consumidor::form {

class OperationLog {
public:
    OperationLog(std::filesystem::path home, const platform::Clock& clock);
    ~OperationLog();
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    // Appends to dados/Consumidor/ConsumidorYYYY/ConsumidorDDMMYY.txt. Every error is
    // swallowed: a full disk or a read-only directory never stops a sale.
    void consumer(std::string_view message) const noexcept;

    // Appends to Dados/LogRev00400/LogRev00400_YYYY/Rev00400_DDMM.txt; throws
    // std::runtime_error naming the file when it cannot be written.
    void hrBadge(std::string_view message) const;

    std::filesystem::path consumerLogFile() const;
    std::filesystem::path hrBadgeLogFile() const;

private:
    // A log file held open, with the name and the day it was opened for.
    struct OpenFile {
        std::filesystem::path path;
        int descriptor = -1;
        std::chrono::local_days day{};
        std::chrono::steady_clock::time_point checked{};  // when the name was last looked up
    };
    using FileOfDay = std::filesystem::path (OperationLog::*)(core::DateTime) const;

    std::filesystem::path consumerLogFileOf(core::DateTime when) const;
    std::filesystem::path hrBadgeLogFileOf(core::DateTime when) const;
    void append(OpenFile& file, FileOfDay fileOf, std::string_view message) const;
    static bool stale(OpenFile& file);
    const std::string& stampOf(std::chrono::local_seconds when) const;
    static void reopen(OpenFile& file, const std::filesystem::path& path);

    std::filesystem::path home_;
    const platform::Clock& clock_;
    mutable std::mutex writing_;
    mutable OpenFile consumerFile_;
    mutable OpenFile hrBadgeFile_;
    // The time that starts the lines of the same second, written once for all of them.
    mutable std::chrono::local_seconds stampedSecond_{};
    mutable std::string stamp_;
    mutable std::string line_;  // each line is built here, its room kept for the next
};

}  // namespace consumidor::form
