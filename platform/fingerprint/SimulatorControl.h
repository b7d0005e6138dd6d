#pragma once
// The control file of the fingerprint reader simulator (libcidbiosim.so), named by the
// environment variable CIDBIO_SIM_CONTROL. Whoever drives the simulated reader (a test, a
// script's device items) appends lines; the simulator reads them at every call and removes
// the capture outcomes it uses. Both sides lock the file while they change it.
//
// Lines (blank lines and '#' comments are ignored):
//   plugged yes|no    whether the reader answers (yes when absent)
//   finger ID         the next capture reads the finger whose template id is ID
//   status N          the next capture ends with status N (-18 not registered, -21 no finger)
//   hang              the next capture waits until it is cancelled
//   reject-save N     the Nth template save from now is rejected
//   sample TEXT       the next capture of the NBioBSP component gives TEXT (reader kind "6")
// A capture with nothing queued waits for a line to come, up to its time limit.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace consumidor::platform::fingerprint {

inline constexpr const char* kSimulatorControlVariable = "CIDBIO_SIM_CONTROL";

class SimulatorControl {
public:
    explicit SimulatorControl(std::filesystem::path file) : file_(std::move(file)) {}
    // The file CIDBIO_SIM_CONTROL names; empty when the variable is not set.
    static std::optional<SimulatorControl> fromEnvironment();

    const std::filesystem::path& file() const { return file_; }
    // Appends one line; throws std::runtime_error naming the file when it cannot be written.
    void append(std::string_view line) const;
    // The words after `keyword` on its last line; empty when no line has it.
    std::optional<std::string> setting(std::string_view keyword) const;
    // Removes the first line whose keyword is one of `keywords` and returns it.
    std::optional<std::string> take(const std::vector<std::string_view>& keywords) const;
    // Calls change with the lines and writes back what it leaves; under the file's lock.
    template <typename Change>
    void update(Change change) const {
        Lock lock(file_);
        std::vector<std::string> lines = lock.read();
        if (change(lines)) {
            lock.write(lines);
        }
    }

private:
    // The file opened (created when missing) and locked for as long as it lives.
    class Lock {
    public:
        explicit Lock(const std::filesystem::path& file);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        std::vector<std::string> read() const;
        void write(const std::vector<std::string>& lines) const;

    private:
        int fd_ = -1;
    };

    std::filesystem::path file_;
};

// The keyword of a control line (its first word) and the rest after one blank.
std::string_view controlKeyword(std::string_view line);
std::string_view controlArgument(std::string_view line);

}  // namespace consumidor::platform::fingerprint
