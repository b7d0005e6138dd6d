#pragma once
// Where the module finds its files and settings: the executable's directory (parameter
// file, logs, signal files) and the configuration (environment variables first, then the
// file "consumidor.conf" in that directory).

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace consumidor::platform {

// Environment variable that moves the executable directory, for hosts and tests.
inline constexpr const char* kHomeVariable = "CONSUMIDOR_HOME";

// CONSUMIDOR_HOME when set, otherwise the directory of /proc/self/exe.
std::filesystem::path executableDirectory();

// A customer display as a setting describes it: "serial:DEVICE[:BAUD]" (a two-line display on
// a serial port, 9600 baud unless given), "file:PATH" (what it would show, recorded in a
// file), or nothing (recorded in memory).
struct DisplaySetting {
    enum class Kind { InMemory, Serial, File };
    Kind kind = Kind::InMemory;
    std::string target;  // the serial device or the file
    int baud = 9600;
};

// The baud rates a serial customer display may be set to.
inline constexpr int kDisplayBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Settings by name ("CONSUMIDOR_DB", ...). Environment variables override the file.
class Config {
public:
    Config() = default;
    // Reads "NAME=value" lines of a file (blank lines and '#' comments skipped); a missing
    // file gives an empty configuration, an unreadable one throws std::runtime_error.
    static Config load(const std::filesystem::path& file);

    std::optional<std::string> get(const std::string& name) const;
    std::string value(const std::string& name, const std::string& fallback) const;
    // A yes/no setting, "S" or "N"; fallback when unset or empty. Any other value throws
    // std::runtime_error naming the setting, the value and the values expected.
    bool yesNo(const std::string& name, bool fallback) const;
    // A whole number from min to max written with digits only; nothing when unset or empty.
    // Any other value throws std::runtime_error naming the setting, the value and the range.
    std::optional<long> wholeNumber(const std::string& name, long min, long max) const;
    // A customer-display setting (see DisplaySetting); in memory when unset. A malformed value
    // throws std::runtime_error naming the setting, the value and the form expected.
    DisplaySetting display(const std::string& name) const;
    void set(const std::string& name, std::string value) { file_[name] = std::move(value); }

private:
    std::map<std::string, std::string> file_;
};

struct Environment {
    std::filesystem::path home;  // the executable directory
    Config config;

    // The home and its configuration file.
    static Environment discover();
};

}  // namespace consumidor::platform
