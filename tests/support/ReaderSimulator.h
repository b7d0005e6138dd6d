#pragma once
// The fingerprint reader simulator (libcidbiosim.so) for one test: its control file in the
// test's directory, named by CIDBIO_SIM_CONTROL, its memory and counters reset, and the
// library the till loads it through.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "platform/fingerprint/SimulatorControl.h"

namespace consumidor::test {

inline constexpr const char* kSimulatorLibrary = CIDBIO_SIMULATOR;

class ReaderSimulator {
public:
    explicit ReaderSimulator(const std::filesystem::path& directory)
        : control(directory / "leitor.txt"), library(kSimulatorLibrary) {
        setenv(platform::fingerprint::kSimulatorControlVariable, control.file().c_str(), 1);
        handle_ = dlopen(kSimulatorLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            throw std::runtime_error(dlerror());
        }
        function<void (*)()>("CidbioSim_Reset")();
    }
    ~ReaderSimulator() {
        unsetenv(platform::fingerprint::kSimulatorControlVariable);
        dlclose(handle_);
    }
    ReaderSimulator(const ReaderSimulator&) = delete;
    ReaderSimulator& operator=(const ReaderSimulator&) = delete;

    // A line for the control file (platform/fingerprint/SimulatorControl.h).
    void operator<<(const std::string& line) const { control.append(line); }

    std::int64_t allocations() const { return counter("CidbioSim_Allocations"); }
    std::int64_t releases() const { return counter("CidbioSim_Releases"); }
    std::int64_t badReleases() const { return counter("CidbioSim_BadReleases"); }

    // The templates the reader kept when it was last closed, by id.
    std::map<std::int64_t, std::string> storedTemplates() const {
        std::map<std::int64_t, std::string> stored;
        std::ifstream in(control.file().string() + ".templates");
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            stored[std::stoll(line.substr(0, tab))] = line.substr(tab + 1);
        }
        return stored;
    }

    // An entry point of the simulator itself.
    template <typename Function>
    Function function(const char* name) const {
        auto* f = reinterpret_cast<Function>(dlsym(handle_, name));
        if (f == nullptr) {
            throw std::runtime_error(std::string("simulator lacks ") + name);
        }
        return f;
    }

    platform::fingerprint::SimulatorControl control;
    platform::fingerprint::DlopenIdBioLibrary library;

private:
    std::int64_t counter(const char* name) const { return function<std::int64_t (*)()>(name)(); }

    void* handle_ = nullptr;
};

}  // namespace consumidor::test
