/*
 * Tests Config, which reads KEY=VALUE lines from a file and lets a non-empty environment variable
 * of the same name take precedence. It also covers the typed readers display, wholeNumber and
 * yesNo, and home discovery through executableDirectory and Environment::discover. Each test works
 * in its own TempDir, and ScopedEnv restores every environment variable it changes, so tests can
 * set or clear variables without affecting one another. Error messages are checked to name the
 * setting, the rejected value and the accepted forms. A malformed file line is reported by file
 * and line number without its text.
 */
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
    // The content mixes comment lines, blank lines, spaces around key and value, a CRLF ending, a
    // value holding '=', '?' and '#', an empty value and a repeated key.
    const auto file = dir_.write("consumidor.conf",
                                 "# database of the till\n"
                                 "\n"
                                 "  CONSUMIDOR_DB =  /var/lib/consumidor.db  \n"
                                 "CONSUMIDOR_CENTRAL_URL=https://central/a?b=c#frag\r\n"
                                 "   # indented comment\n"
                                 "CONSUMIDOR_EMPTY=\n"
                                 "CONSUMIDOR_DB=/override.db\n");
    const Config config = Config::load(file);
    // The later CONSUMIDOR_DB line wins, and the spaces around it are trimmed.
    EXPECT_EQ(config.get("CONSUMIDOR_DB"), "/override.db");
    // Neither '#' nor '=' inside a value ends it, and the trailing "\r" is removed.
    EXPECT_EQ(config.get("CONSUMIDOR_CENTRAL_URL"), "https://central/a?b=c#frag");
    // An empty value counts as present, not absent.
    EXPECT_EQ(config.get("CONSUMIDOR_EMPTY"), "");
    EXPECT_EQ(config.get("CONSUMIDOR_ABSENT"), std::nullopt);
    EXPECT_EQ(config.value("CONSUMIDOR_ABSENT", "fallback"), "fallback");
}

TEST_F(ConfigTest, MissingFileIsAnEmptyConfiguration) {
    // A path that does not exist gives an empty Config instead of an error.
    EXPECT_EQ(Config::load(dir_.path() / "absent.conf").get("CONSUMIDOR_DB"), std::nullopt);
}

TEST_F(ConfigTest, MalformedLineNamesFileAndLineButNotItsText) {
    // A line with no '=' and a line with an empty key both fail. The message must carry the path
    // and the line number but not the line text.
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
    // Loading a directory must throw, unlike a missing path.
    EXPECT_THROW(Config::load(dir_.path()), std::runtime_error);
}

TEST_F(ConfigTest, EnvironmentOverridesTheFileUnlessEmpty) {
    Config config;
    // set stores a value as though it had been read from the file.
    config.set("CONSUMIDOR_TEST_SETTING", "from file");
    {
        ScopedEnv env("CONSUMIDOR_TEST_SETTING", "from environment");
        EXPECT_EQ(config.get("CONSUMIDOR_TEST_SETTING"), "from environment");
    }
    {
        // An empty environment value does not hide the file's value.
        ScopedEnv env("CONSUMIDOR_TEST_SETTING", "");
        EXPECT_EQ(config.get("CONSUMIDOR_TEST_SETTING"), "from file");
    }
    ScopedEnv env("CONSUMIDOR_TEST_ONLY_ENV", "set");
    // A variable found only in the environment is read even by a Config with nothing set.
    EXPECT_EQ(Config().value("CONSUMIDOR_TEST_ONLY_ENV", "fallback"), "set");
}

// A configuration holding one setting of the file, with no environment variable hiding it.
struct OneSetting {
    // The ScopedEnv member is declared before config, so the variable is cleared first and only
    // the file value is visible; it comes back when the object is destroyed.
    explicit OneSetting(const std::string& value) : unset(kName, std::nullopt) {
        config.set(kName, value);
    }
    static constexpr const char* kName = "CONSUMIDOR_TEST_SETTING";
    ScopedEnv unset;
    Config config;
};

TEST(ConfigDisplayTest, ReadsEachFormOfTheSetting) {
    using Kind = DisplaySetting::Kind;
    // Expected results per form: serial without a rate gives 9600 baud, file and empty values also
    // report 9600, and an empty value gives InMemory with an empty target.
    const struct {
        const char* value;
        Kind kind;
        const char* target;
        int baud;
    } cases[] = {
        {"serial:/dev/ttyUSB0", Kind::Serial, "/dev/ttyUSB0", 9600},
        {"serial:/dev/ttyUSB0:19200", Kind::Serial, "/dev/ttyUSB0", 19200},
        {"serial:/dev/ttyS1:115200", Kind::Serial, "/dev/ttyS1", 115200},
        {"serial:COM1:1200", Kind::Serial, "COM1", 1200},
        {"file:/tmp/display.log", Kind::File, "/tmp/display.log", 9600},
        {"", Kind::InMemory, "", 9600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The temporary OneSetting lives until the end of this full expression, so the variable
        // stays unset while display reads it.
        const DisplaySetting setting = OneSetting(c.value).config.display(OneSetting::kName);
        EXPECT_EQ(setting.kind, c.kind);
        EXPECT_EQ(setting.target, c.target);
        EXPECT_EQ(setting.baud, c.baud);
    }
    ScopedEnv unset(OneSetting::kName, std::nullopt);
    // With neither a file value nor an environment value, display also falls back to InMemory.
    EXPECT_EQ(Config().display(OneSetting::kName).kind, Kind::InMemory);
}

TEST(ConfigDisplayTest, AMalformedValueIsNamedWithWhatIsExpected) {
    // Every bad rate below must yield this same hint listing the eight accepted rates: letters,
    // empty text, 9601, a sign, a leading space and a 20-digit overflow.
    const std::string rates = "1200, 2400, 4800, 9600, 19200, 38400, 57600 ou 115200";
    const struct {
        const char* value;
        std::string expected;
    } cases[] = {
        {"serial:/dev/ttyUSB0:96OO", "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:/dev/ttyUSB0:", "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:/dev/ttyUSB0:9601", "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:/dev/ttyUSB0:-9600", "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:/dev/ttyUSB0: 9600", "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:/dev/ttyUSB0:99999999999999999999",
         "a velocidade depois do dispositivo deve ser " + rates},
        {"serial:", "falta o dispositivo; use serial:DISPOSITIVO[:VELOCIDADE]"},
        {"file:", "falta o arquivo; use file:ARQUIVO"},
        {"usb:/dev/ttyACM0", "use serial:DISPOSITIVO[:VELOCIDADE] ou file:ARQUIVO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            OneSetting(c.value).config.display(OneSetting::kName);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // Every message starts with the setting name and the rejected value in quotes, then
            // the specific hint.
            EXPECT_TRUE(message.starts_with(std::string(OneSetting::kName) + " inválido (\"" +
                                            c.value + "\"): "))
                << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST(ConfigWholeNumberTest, TakesDigitsWithinTheRangeAndNamesAnyOtherValue) {
    // Both ends, 0 and 3600, are accepted; an empty value reads as no number at all.
    EXPECT_EQ(OneSetting("0").config.wholeNumber(OneSetting::kName, 0, 3600), 0);
    EXPECT_EQ(OneSetting("3600").config.wholeNumber(OneSetting::kName, 0, 3600), 3600);
    EXPECT_EQ(OneSetting("").config.wholeNumber(OneSetting::kName, 0, 3600), std::nullopt);
    // Only plain decimal digits within range pass. Letters, signs, spaces, trailing text, 3601 and
    // a number too large for any integer type all give the same message.
    for (const char* value : {"abc", "-1", "7x", "+5", " 5", "3601", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        try {
            OneSetting(value).config.wholeNumber(OneSetting::kName, 0, 3600);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(OneSetting::kName) + " inválido (\"" +
                                                 value + "\"): use um número de 0 a 3600");
        }
    }
}

TEST(ConfigYesNoTest, TakesSOrNAndNamesAnyOtherValue) {
    // Only uppercase S and N are read; an empty or absent value gives the default passed in.
    EXPECT_TRUE(OneSetting("S").config.yesNo(OneSetting::kName, false));
    EXPECT_FALSE(OneSetting("N").config.yesNo(OneSetting::kName, true));
    EXPECT_TRUE(OneSetting("").config.yesNo(OneSetting::kName, true));
    {
        ScopedEnv unset(OneSetting::kName, std::nullopt);
        EXPECT_TRUE(Config().yesNo(OneSetting::kName, true));
        EXPECT_FALSE(Config().yesNo(OneSetting::kName, false));
    }
    // Lowercase, full words, digits, two letters and a leading space are all refused.
    for (const char* value : {"s", "Sim", "1", "SN", " S"}) {
        SCOPED_TRACE(value);
        try {
            OneSetting(value).config.yesNo(OneSetting::kName, false);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(OneSetting::kName) + " inválido (\"" +
                                                 value + "\"): use S (sim) ou N (não)");
        }
    }
}

TEST(ExecutableDirectoryTest, HomeVariableMovesIt) {
    TempDir dir;
    // When kHomeVariable is set, it replaces the program's own directory.
    ScopedEnv home(kHomeVariable, dir.path().string());
    EXPECT_EQ(executableDirectory(), dir.path());
}

TEST(ExecutableDirectoryTest, DefaultsToTheRunningProgramsDirectory) {
    ScopedEnv home(kHomeVariable, std::nullopt);
    // /proc/self/exe is the Linux link to the running binary, so the test binary's file name must
    // exist in the directory returned.
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_TRUE(std::filesystem::exists(executableDirectory() / program.filename()));
}

TEST(EnvironmentTest, DiscoversHomeAndItsConfiguration) {
    TempDir dir;
    dir.write("consumidor.conf", "CONSUMIDOR_DB=demo.db\n");
    ScopedEnv home(kHomeVariable, dir.path().string());
    // Cleared so the environment cannot hide the file's value.
    ScopedEnv db("CONSUMIDOR_DB", std::nullopt);
    // discover takes the home from kHomeVariable and reads consumidor.conf found there.
    const Environment environment = Environment::discover();
    EXPECT_EQ(environment.home, dir.path());
    EXPECT_EQ(environment.config.get("CONSUMIDOR_DB"), "demo.db");
}

}  // namespace
}  // namespace consumidor::platform
