#include "platform/Environment.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace consumidor::platform {

namespace {

constexpr const char* kConfigFileName = "consumidor.conf";

// A variable of the process environment; unset and empty are alike, so that a variable
// exported empty does not hide the configuration file's value.
std::optional<std::string> environmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

[[noreturn]] void throwMalformed(const std::filesystem::path& file, int lineNumber,
                                 const char* problem) {
    // The line itself is not quoted: it may hold a password.
    throw std::runtime_error("configuration file '" + file.string() + "', line " +
                             std::to_string(lineNumber) + ": " + problem);
}

}  // namespace

std::filesystem::path executableDirectory() {
    if (auto home = environmentVariable(kHomeVariable)) {
        return *home;
    }
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Config Config::load(const std::filesystem::path& file) {
    Config config;
    if (!std::filesystem::exists(file)) {
        return config;
    }
    std::ifstream in(file);
    if (!in || std::filesystem::is_directory(file)) {
        throw std::runtime_error("configuration file '" + file.string() + "' cannot be read");
    }
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        const auto equals = content.find('=');
        if (equals == std::string_view::npos) {
            throwMalformed(file, lineNumber, "expected NAME=value");
        }
        const std::string_view name = trimBlanks(content.substr(0, equals));
        if (name.empty()) {
            throwMalformed(file, lineNumber, "the setting has no name");
        }
        config.set(std::string(name), std::string(trimBlanks(content.substr(equals + 1))));
    }
    if (in.bad()) {
        throw std::runtime_error("configuration file '" + file.string() + "' cannot be read");
    }
    return config;
}

std::optional<std::string> Config::get(const std::string& name) const {
    if (auto fromEnvironment = environmentVariable(name)) {
        return fromEnvironment;
    }
    const auto it = file_.find(name);
    if (it == file_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string Config::value(const std::string& name, const std::string& fallback) const {
    return get(name).value_or(fallback);
}

Environment Environment::discover() {
    Environment environment;
    environment.home = executableDirectory();
    environment.config = Config::load(environment.home / kConfigFileName);
    return environment;
}

}  // namespace consumidor::platform
