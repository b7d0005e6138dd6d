/*
 * Finds the module's home directory and reads its settings. Environment::discover takes the home
 * from CONSUMIDOR_HOME or the running program's link and loads consumidor.conf from there into a
 * Config. Each later lookup through get prefers a non-empty environment variable of the same name
 * over the file's value. The typed readers yesNo, wholeNumber and display build on get and throw
 * std::runtime_error naming the setting, its value and the form expected. A malformed file line
 * throws with the file's name and the line's number.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "core/ValueConversion.h"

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
    // All-blank text gives an empty view; otherwise the view is cut to the first and last
    // non-blank characters, so "  a b " gives "a b", still pointing into the caller's text.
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

// A setting's value the module cannot use: the message names the setting, repeats the value
// and says what is expected.
[[noreturn]] void throwInvalid(const std::string& name, const std::string& value,
                               const std::string& expected) {
    throw std::runtime_error(name + " inválido (\"" + value + "\"): " + expected);
}

std::string baudRateList() {
    std::string list;
    const std::size_t count = std::size(kDisplayBaudRates);
    for (std::size_t i = 0; i < count; ++i) {
        // The last rate gets " ou " before it and every earlier one ", ", giving "1200, 2400, …,
        // 57600 ou 115200".
        if (i > 0) {
            list += i + 1 == count ? " ou " : ", ";
        }
        list += std::to_string(kDisplayBaudRates[i]);
    }
    return list;
}

// A number written with decimal digits only (no sign, blank or unit), or nothing.
std::optional<std::int64_t> digitsOnly(std::string_view text) {
    // The digit check refuses "-5", " 5" and "5k" before parsing, so parseExactInteger only ever
    // sees plain digits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return core::parseExactInteger(text);
}

// The baud rate written in a display setting, or nothing when it is not one of the rates a
// display may be set to (digits only: no sign, blank or unit).
std::optional<int> displayBaudRate(std::string_view text) {
    const auto baud = digitsOnly(text);
    if (!baud) {
        return std::nullopt;
    }
    for (int rate : kDisplayBaudRates) {
        if (rate == baud) {
            return baud;
        }
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path executableDirectory() {
    // An empty CONSUMIDOR_HOME counts as unset, so the program's own directory is used.
    if (auto home = environmentVariable(kHomeVariable)) {
        return *home;
    }
    // read_symlink throws std::filesystem::filesystem_error when the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Config Config::load(const std::filesystem::path& file) {
    Config config;
    // A missing file is no error: settings then come from environment variables only.
    if (!std::filesystem::exists(file)) {
        return config;
    }
    std::ifstream in(file);
    if (!in || std::filesystem::is_directory(file)) {
        throw std::runtime_error("configuration file '" + file.string() + "' cannot be read");
    }
    std::string line;
    // Blank and comment lines are counted too, so an error's line number matches the file as seen
    // in an editor.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        // Only the first '=' splits, so "DB = host=a" gives the name "DB" and the value "host=a".
        const auto equals = content.find('=');
        if (equals == std::string_view::npos) {
            throwMalformed(file, lineNumber, "expected NAME=value");
        }
        const std::string_view name = trimBlanks(content.substr(0, equals));
        if (name.empty()) {
            throwMalformed(file, lineNumber, "the setting has no name");
        }
        // A name repeated later in the file overwrites the earlier value.
        config.set(std::string(name), std::string(trimBlanks(content.substr(equals + 1))));
    }
    // getline stops both at the end and on a read error; bad() tells them apart, so a file cut
    // short by an I/O error is not taken as complete.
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

bool Config::yesNo(const std::string& name, bool fallback) const {
    const auto text = get(name);
    // An empty value, written as "NAME=", gives the fallback. Only upper-case S and N are
    // accepted, so "s" or "Sim" throw.
    if (!text || text->empty()) {
        return fallback;
    }
    if (*text == "S" || *text == "N") {
        return *text == "S";
    }
    throwInvalid(name, *text, "use S (sim) ou N (não)");
}

std::optional<long> Config::wholeNumber(const std::string& name, long min, long max) const {
    const auto text = get(name);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    // The bounds are inclusive: with min 1 and max 99, "99" gives 99, while "0", "100" and "+5"
    // throw.
    const auto number = digitsOnly(*text);
    if (!number || *number < min || *number > max) {
        throwInvalid(name, *text,
                     "use um número de " + std::to_string(min) + " a " + std::to_string(max));
    }
    return static_cast<long>(*number);
}

DisplaySetting Config::display(const std::string& name) const {
    constexpr std::string_view kSerial = "serial:";
    constexpr std::string_view kFile = "file:";
    const std::string value = this->value(name, "");
    DisplaySetting setting;
    if (value.empty()) {
        return setting;
    }
    if (value.starts_with(kSerial)) {
        // The baud rate follows the device's last colon.
        const std::string rest = value.substr(kSerial.size());
        // rfind takes the last colon, so "serial:/dev/ttyUSB0:9600" splits into /dev/ttyUSB0 and
        // 9600, while "serial:/dev/ttyUSB0" has no colon left and keeps 9600.
        const auto colon = rest.rfind(':');
        const bool hasBaud = colon != std::string::npos && colon > 0;
        setting.kind = DisplaySetting::Kind::Serial;
        setting.target = hasBaud ? rest.substr(0, colon) : rest;
        if (setting.target.empty()) {
            throwInvalid(name, value,
                         "falta o dispositivo; use serial:DISPOSITIVO[:VELOCIDADE], por exemplo "
                         "serial:/dev/ttyUSB0:9600");
        }
        if (hasBaud) {
            // A trailing colon with nothing after it, as in "serial:/dev/ttyS0:", gives an empty
            // rate and throws.
            const auto baud = displayBaudRate(std::string_view(rest).substr(colon + 1));
            if (!baud) {
                throwInvalid(name, value,
                             "a velocidade depois do dispositivo deve ser " + baudRateList() +
                                 "; use serial:DISPOSITIVO[:VELOCIDADE], por exemplo "
                                 "serial:/dev/ttyUSB0:9600");
            }
            setting.baud = *baud;
        }
        return setting;
    }
    if (value.starts_with(kFile)) {
        setting.kind = DisplaySetting::Kind::File;
        setting.target = value.substr(kFile.size());
        if (setting.target.empty()) {
            throwInvalid(name, value, "falta o arquivo; use file:ARQUIVO");
        }
        return setting;
    }
    // Any value without either prefix, a bare device path included, throws.
    throwInvalid(name, value, "use serial:DISPOSITIVO[:VELOCIDADE] ou file:ARQUIVO");
}

Environment Environment::discover() {
    Environment environment;
    environment.home = executableDirectory();
    // The file is read from the home, so CONSUMIDOR_HOME moves the configuration file as well.
    environment.config = Config::load(environment.home / kConfigFileName);
    return environment;
}

}  // namespace consumidor::platform
