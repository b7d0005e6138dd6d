#pragma once
// The port of the machine's processes: ending every running copy of a program, and starting
// one with its arguments, never through a shell.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace consumidor::platform {

// The loyalty importer: the program the refresh runs and how long the form waits for it.
struct LoyaltyImporter {
    std::string program = "KvoFid.exe";  // a file name in the terminal's data directory
    std::chrono::seconds limit{600};     // the wait for it to finish; then the refresh failed
};

class Processes {
public:
    virtual ~Processes() = default;
    // Ends every running process whose executable is the named program: compared by full
    // path when the name holds a directory, else by the executable's file name, ignoring
    // letter case. Never this process, nor another user's unless running as the
    // administrator. Returns how many were ended.
    virtual int terminate(const std::string& name) = 0;
    // Starts the program with these arguments (each one word, blanks and quotes included) and
    // does not wait for it; throws std::runtime_error naming the program when it cannot start.
    virtual void start(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments) = 0;
};

}  // namespace consumidor::platform
