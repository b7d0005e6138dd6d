#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "PlatformTestSupport.h"

namespace consumidor::platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

class ConfigTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(ConfigTest, ReadsSettingsSkippingCommentsAndBlankLines) {
    const auto file = dir_.write("consumidor.conf",
                                 "# database of the till\n"
                                 "\n"
                                 "  CONSUMIDOR_DB =  /var/lib/consumidor.db  \n"
                                 "CONSUMIDOR_CENTRAL_URL=https://central/a?b=c#frag\r\n"
                                 "   # indented comment\n"
                                 "CONSUMIDOR_EMPTY=\n"
                                 "CONSUMIDOR_DB=/override.db\n");
    const Config config = Config::load(file);
    EXPECT_EQ(config.get("CONSUMIDOR_DB"), "/override.db");
    EXPECT_EQ(config.get("CONSUMIDOR_CENTRAL_URL"), "https://central/a?b=c#frag");
    EXPECT_EQ(config.get("CONSUMIDOR_EMPTY"), "");
    EXPECT_EQ(config.get("CONSUMIDOR_ABSENT"), std::nullopt);
    EXPECT_EQ(config.value("CONSUMIDOR_ABSENT", "fallback"), "fallback");
}

TEST_F(ConfigTest, MissingFileIsAnEmptyConfiguration) {
    EXPECT_EQ(Config::load(dir_.path() / "absent.conf").get("CONSUMIDOR_DB"), std::nullopt);
}

TEST_F(ConfigTest, MalformedLineNamesFileAndLineButNotItsText) {
    const struct {
        std::string content;
        std::string line;
    } cases[] = {
        {"A=1\n# note\nsenha-secreta\n", "line 3"},
        {"= senha-secreta\n", "line 1"},
    };
    for (const auto& c : cases) {
        const auto file = dir_.write("bad.conf", c.content);
        try {
            Config::load(file);
            ADD_FAILURE() << "accepted " << c.content;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.line), std::string::npos) << message;
            EXPECT_EQ(message.find("senha-secreta"), std::string::npos) << message;
        }
    }
}

TEST_F(ConfigTest, UnreadableFileThrows) {
    EXPECT_THROW(Config::load(dir_.path()), std::runtime_error);
}

TEST_F(ConfigTest, EnvironmentOverridesTheFileUnlessEmpty) {
    Config config;
    config.set("CONSUMIDOR_TEST_SETTING", "from file");
    {
        ScopedEnv env("CONSUMIDOR_TEST_SETTING", "from environment");
        EXPECT_EQ(config.get("CONSUMIDOR_TEST_SETTING"), "from environment");
    }
    {
        ScopedEnv env("CONSUMIDOR_TEST_SETTING", "");
        EXPECT_EQ(config.get("CONSUMIDOR_TEST_SETTING"), "from file");
    }
    ScopedEnv env("CONSUMIDOR_TEST_ONLY_ENV", "set");
    EXPECT_EQ(Config().value("CONSUMIDOR_TEST_ONLY_ENV", "fallback"), "set");
}

TEST(ExecutableDirectoryTest, HomeVariableMovesIt) {
    TempDir dir;
    ScopedEnv home(kHomeVariable, dir.path().string());
    EXPECT_EQ(executableDirectory(), dir.path());
}

TEST(ExecutableDirectoryTest, DefaultsToTheRunningProgramsDirectory) {
    ScopedEnv home(kHomeVariable, std::nullopt);
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_TRUE(std::filesystem::exists(executableDirectory() / program.filename()));
}

TEST(EnvironmentTest, DiscoversHomeAndItsConfiguration) {
    TempDir dir;
    dir.write("consumidor.conf", "CONSUMIDOR_DB=demo.db\n");
    ScopedEnv home(kHomeVariable, dir.path().string());
    ScopedEnv db("CONSUMIDOR_DB", std::nullopt);
    const Environment environment = Environment::discover();
    EXPECT_EQ(environment.home, dir.path());
    EXPECT_EQ(environment.config.get("CONSUMIDOR_DB"), "demo.db");
}

}  // namespace
}  // namespace consumidor::platform
