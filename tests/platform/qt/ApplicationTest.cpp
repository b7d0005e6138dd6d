// Where the plug-in's QApplication comes from, and what happens without a display.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "platform/qt/QtApplication.h"

namespace consumidor::platform::qt {
namespace {

// The lambda owns the moved-in map, so the c_str pointers it returns stay valid as long as the
// lookup exists; a name not in the map gives nullptr, like an unset variable.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

// Any one of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM with a value is enough for no problem to
// be reported.
TEST(MissingDisplay, AnyDisplayVariableWillDo) {
    EXPECT_FALSE(missingDisplay(environment({{"DISPLAY", ":0"}})));
    EXPECT_FALSE(missingDisplay(environment({{"WAYLAND_DISPLAY", "wayland-0"}})));
    EXPECT_FALSE(missingDisplay(environment({{"QT_QPA_PLATFORM", "offscreen"}})));
}

TEST(MissingDisplay, NoneOrEmptyIsExplained) {
    // An empty DISPLAY counts as missing; the explanation must name both DISPLAY and
    // CONSUMIDOR_SCRIPT.
    for (const auto& env : {environment({}), environment({{"DISPLAY", ""}})}) {
        const auto problem = missingDisplay(env);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("DISPLAY"), std::string::npos);
        EXPECT_NE(problem->find("CONSUMIDOR_SCRIPT"), std::string::npos);
    }
}

struct ProbeResult {
    int status = -1;  // exit status; -1 when the probe did not exit normally
    std::string output;
};

// Runs the probe (a process with no QApplication) under the given environment prefix.
ProbeResult probe(const std::string& environmentPrefix) {
    // env -u clears all three display variables so that only the prefix decides the outcome, and
    // 2>&1 brings the probe's error message into the captured output.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                environmentPrefix + " " + CONSUMIDOR_APPLICATION_PROBE + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ProbeResult result;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        result.output += buffer.data();
    }
    const int raw = pclose(pipe);
    // pclose returns a wait status; a probe killed by a signal, an abort for example, is reported
    // as -1 rather than as an exit code.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

TEST(EnsureApplication, WithoutADisplayFailsWithAMessageInsteadOfAborting) {
    const ProbeResult r = probe("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("nenhuma tela disponível"), std::string::npos) << r.output;
}

TEST(XDisplayReachable, ALocalDisplayWithoutAServerIsNot) {
    // A local display number that no server serves is unreachable; a display on another host is
    // reported reachable without a check.
    EXPECT_FALSE(xDisplayReachable(":4711"));
    EXPECT_FALSE(xDisplayReachable("unix:4711.0"));
    EXPECT_TRUE(xDisplayReachable("till-07:0"));  // remote: left to Qt
}

TEST(EnsureApplication, WithADisplayNobodyServesFailsWithAMessageInsteadOfAborting) {
    const ProbeResult r = probe("DISPLAY=:4711");
    EXPECT_EQ(r.status, 1);
    // The failure message has to name the display it could not reach.
    EXPECT_NE(r.output.find(":4711"), std::string::npos) << r.output;
}

TEST(EnsureApplication, MakesOneWhenTheHostHasNone) {
    // The offscreen platform needs no server, so the probe can build its application and print
    // "ok".
    const ProbeResult r = probe("QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ok"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace consumidor::platform::qt
