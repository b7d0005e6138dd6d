/*
 * Records each display call as one text line in memory and, when a file is given, appends that
 * line to it at once; clear and write build the line, and record keeps it and writes it out.
 */
#include "platform/peripherals/RecordingCustomerDisplay.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace consumidor::platform::peripherals {

namespace {

// The text with line breaks and other control characters escaped, so that every call stays
// one line of the record.
std::string oneLine(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Doubling backslashes first keeps escapes unambiguous: a tab becomes \x09 while a literal
        // backslash before an x becomes \\x.
        if (c == '\\') {
            escaped.append("\\\\");
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminating NUL.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped.append(code);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace

RecordingCustomerDisplay::RecordingCustomerDisplay(std::optional<std::filesystem::path> file)
    : file_(std::move(file)) {}

void RecordingCustomerDisplay::clear() {
    record("clear");
}

void RecordingCustomerDisplay::write(const std::string& text, int line, int column, int flagA,
                                     int flagB) {
    record("write " + std::to_string(line) + " " + std::to_string(column) + " " +
           std::to_string(flagA) + " " + std::to_string(flagB) + " " + oneLine(text));
}

void RecordingCustomerDisplay::record(std::string line) {
    // Kept in memory before the file write, so the line stays recorded even when the append
    // throws.
    lines_.push_back(std::move(line));
    if (!file_) {
        return;
    }
    // Reopened on each call, so no file handle is held between calls.
    std::ofstream out(*file_, std::ios::app);
    out << lines_.back() << '\n';
    out.flush();
    if (!out) {
        throw std::runtime_error("cannot append to display record '" + file_->string() + "'");
    }
}

}  // namespace consumidor::platform::peripherals
