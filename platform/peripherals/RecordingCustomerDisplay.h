#pragma once
// A customer display that records what it is asked to show, one line per call ("clear",
// "write 1 1 1 0 Inf Consumidor:"), for tests and the demo host.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Peripherals.h"

namespace consumidor::platform::peripherals {

class RecordingCustomerDisplay : public CustomerDisplay {
public:
    // Records in memory; with a file, also appends every line to it as it is recorded.
    explicit RecordingCustomerDisplay(std::optional<std::filesystem::path> file = std::nullopt);

    void clear() override;
    void write(const std::string& text, int line, int column, int flagA, int flagB) override;

    // Every call so far, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    // Keeps the line; throws std::runtime_error naming the file when it cannot be appended.
    void record(std::string line);

    std::optional<std::filesystem::path> file_;
    std::vector<std::string> lines_;
};

}  // namespace consumidor::platform::peripherals
