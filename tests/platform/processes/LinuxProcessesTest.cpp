// Ending and starting programs on Linux: real processes, copies of system programs under
// names of their own in a temporary directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/processes/LinuxProcesses.h"
#include "support/TempDir.h"

namespace consumidor::platform::processes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LinuxProcessesTest : public ::testing::Test {
protected:
    // A copy of a system program under a name of this test's own, so that tests running at
    // the same time never match each other's processes.
    fs::path programCopy(const fs::path& original, const std::string& name,
                         const std::string& subdirectory = "") {
        const fs::path dir = dir_.path() / subdirectory;
        fs::create_directories(dir);
        const fs::path copy = dir / name;
        fs::copy_file(original, copy);
        fs::permissions(copy, fs::perms::owner_all);
        return copy;
    }

    std::string uniqueName(const std::string& base) const {
        return base + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(::getpid()) + ".exe";
    }

    static bool running(const fs::path& program) {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code error;
            const auto exe = fs::read_symlink(entry.path() / "exe", error);
            if (!error && exe == program) {
                std::ifstream stat(entry.path() / "stat");
                std::string line;
                std::getline(stat, line);
                if (line.find(") Z") == std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }

    test::TempDir dir_;
    LinuxProcesses processes_{300ms};
};

TEST_F(LinuxProcessesTest, EndsEveryCopyMatchedByFileNameIgnoringCase) {
    const std::string name = uniqueName("KvoFid");
    const fs::path importer = programCopy("/bin/sleep", name);
    processes_.start(importer, {"60"});
    processes_.start(importer, {"60"});
    ASSERT_TRUE(running(importer));
    std::string shouted = name;
    for (char& c : shouted) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(processes_.terminate(shouted), 2);
    EXPECT_FALSE(running(importer));
    EXPECT_EQ(processes_.terminate(name), 0);
}

TEST_F(LinuxProcessesTest, ANameWithADirectoryMatchesThatPathOnly) {
    const std::string name = uniqueName("KvoFid");
    const fs::path here = programCopy("/bin/sleep", name, "here");
    const fs::path there = programCopy("/bin/sleep", name, "there");
    processes_.start(here, {"60"});
    processes_.start(there, {"60"});
    EXPECT_EQ(processes_.terminate(here.string()), 1);
    EXPECT_FALSE(running(here));
    EXPECT_TRUE(running(there));
    EXPECT_EQ(processes_.terminate(there.string()), 1);
}

// A program that ignores the request to end is killed after the grace period.
TEST_F(LinuxProcessesTest, KillsAProgramThatIgnoresTheRequestToEnd) {
    const fs::path shell = programCopy("/bin/bash", uniqueName("Teimoso"));
    const fs::path fifo = dir_.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    processes_.start(shell, {"-c", "trap '' TERM; exec 3<> '" + fifo.string() + "'; read -u 3"});
    std::this_thread::sleep_for(200ms);  // the trap is set
    EXPECT_EQ(processes_.terminate(shell.filename().string()), 1);
    EXPECT_FALSE(running(shell));
}

// No shell reads the arguments: blanks and quotes reach the program as they are.
TEST_F(LinuxProcessesTest, StartsWithArgumentsAsTheyAreAndNamesAProgramItCannotStart) {
    const fs::path touch = programCopy("/usr/bin/touch", "imp \"ort'er", "a b");
    const fs::path made = dir_.path() / "x; rm -rf y $(z) \"q\"";
    processes_.start(touch, {made.string()});
    for (int i = 0; i < 100 && !fs::exists(made); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(fs::exists(made));
    try {
        processes_.start(dir_.path() / "missing.exe", {"IMPTABELAS_"});
        FAIL() << "a missing program started";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.exe"), std::string::npos);
    }
}

}  // namespace
}  // namespace consumidor::platform::processes
