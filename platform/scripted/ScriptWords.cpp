#include "platform/scripted/ScriptWords.h"

#include <charconv>
#include <stdexcept>

namespace consumidor::platform::scripted {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the character a backslash escape stands for; `at` is just past the backslash and
// is left past the escape.
char readEscape(std::string_view line, std::size_t& at) {
    if (at >= line.size()) {
        throw std::invalid_argument("unterminated quote");
    }
    const char kind = line[at++];
    if (kind == '"' || kind == '\\') {
        return kind;
    }
    unsigned value = 0;
    if (kind == 'x' && at + 2 <= line.size()) {
        const char* digits = line.data() + at;
        const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
        if (error == std::errc{} && end == digits + 2) {
            at += 2;
            return static_cast<char>(value);
        }
    }
    throw std::invalid_argument(std::string("unknown escape \\") + kind);
}

// Appends a quoted part to the word; `at` is just past the opening quote and is left past
// the closing one.
void readQuoted(std::string_view line, std::size_t& at, std::string& word) {
    while (at < line.size()) {
        const char c = line[at++];
        if (c == '"') {
            return;
        }
        word += c == '\\' ? readEscape(line, at) : c;
    }
    throw std::invalid_argument("unterminated quote");
}

// Reads one word starting at `at`, which is left on the blank or end after it.
std::string readWord(std::string_view line, std::size_t& at) {
    std::string word;
    while (at < line.size() && !isBlank(line[at])) {
        const char c = line[at++];
        if (c == '"') {
            readQuoted(line, at, word);
        } else {
            word += c;
        }
    }
    return word;
}

}  // namespace

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size() || line[at] == '#') {
            return words;
        }
        words.push_back(readWord(line, at));
    }
}

}  // namespace consumidor::platform::scripted
