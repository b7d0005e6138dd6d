#pragma once
// Processes on Linux: running programs found through /proc, ended with SIGTERM and, after a
// grace period, SIGKILL; programs started with posix_spawn, never through a shell.

#include <sys/types.h>
#include <chrono>
#include <vector>

#include "platform/Processes.h"

namespace consumidor::platform::processes {

class LinuxProcesses final : public Processes {
public:
    // grace: how long a process asked to end may take before it is killed.
    explicit LinuxProcesses(std::chrono::milliseconds grace = std::chrono::seconds(3));
    LinuxProcesses(const LinuxProcesses&) = delete;
    LinuxProcesses& operator=(const LinuxProcesses&) = delete;
    ~LinuxProcesses() override;

    int terminate(const std::string& name) override;
    void start(const std::filesystem::path& program,
               const std::vector<std::string>& arguments) override;

private:
    // Collects the exit of the programs this object started that have ended, so that none
    // is left as a zombie.
    void reapStarted();

    std::chrono::milliseconds grace_;
    std::vector<pid_t> started_;
};

}  // namespace consumidor::platform::processes
