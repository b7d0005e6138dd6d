/*
 * Checks how Script::parse and Script::load turn a session script into timed items. Each line
 * holds an optional time prefix and one item. parse gives each item its line number and an
 * absolute time in milliseconds, and takes the start clock from an optional first clock line. A
 * bad line is rejected with std::invalid_argument naming the line number, a reason and the line's
 * text. load reads a file and adds its path to such errors, or throws std::runtime_error when it
 * cannot read the file, and summary reduces an item to one line that can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scripted/Script.h"

namespace consumidor::platform::scripted {
namespace {

// One item in a compact form: "<at> <what>", answers without time.
std::string summary(const Item& item) {
    // Visitor over the item's action variant, with one overload per kind of action. keyDowns
    // separates "type", which sends key downs, from the press-only "chars".
    struct Describe {
        std::string operator()(const Typing& t) const {
            std::string text = t.keyDowns ? "type" : "chars";
            for (const std::string& c : t.characters) {
                text += " [" + c + "]";
            }
            return text + " every " + std::to_string(t.every.count());
        }
        std::string operator()(const Keystroke& k) const {
            // Modifiers print in the fixed order shift, ctrl, alt, whatever order the line wrote
            // them in.
            return "key " + std::to_string(k.key) + (k.shift.shift ? " shift" : "") +
                   (k.shift.ctrl ? " ctrl" : "") + (k.shift.alt ? " alt" : "");
        }
        std::string operator()(const Click& c) const { return "click " + c.control; }
        std::string operator()(const Wait&) const { return "wait"; }
        std::string operator()(const Answer& a) const { return "answer " + a.describe(); }
        std::string operator()(const FingerprintAction& f) const {
            return "device " + f.controlLine;
        }
    };
    const std::string what = std::visit(Describe{}, item.action);
    // Answers print without a time, since an answer line takes no time prefix.
    return item.isAnswer() ? what : std::to_string(item.at.count()) + " " + what;
}

struct GoodLine {
    const char* line;
    const char* item;
};

void PrintTo(const GoodLine& c, std::ostream* os) {
    *os << c.line;
}

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseToOneItem) {
    const Script script = Script::parse(GetParam().line);
    ASSERT_EQ(script.items.size(), 1u);
    EXPECT_EQ(summary(script.items[0]), GetParam().item);
    // Line numbers count from 1.
    EXPECT_EQ(script.items[0].line, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Script, GoodLines,
    ::testing::Values(
        GoodLine{"type 12", "0 type [1] [2] every 0"},
        GoodLine{"  +10 type \"a b\" every 5  ", "10 type [a] [ ] [b] every 5"},
        GoodLine{"chars 1é", "0 chars [1] [é] every 0"},
        GoodLine{"chars \"#\\\"\\\\\\x0d\"", "0 chars [#] [\"] [\\] [\r] every 0"},
        GoodLine{"type 7 # a comment", "0 type [7] every 0"},
        GoodLine{"type a#b", "0 type [a] [#] [b] every 0"}, GoodLine{"key Enter", "0 key 13"},
        GoodLine{"key ctrl+ESCAPE", "0 key 27 ctrl"},
        GoodLine{"key Shift+Alt+65", "0 key 65 shift alt"}, GoodLine{"key f9", "0 key 120"},
        GoodLine{"click sbtEnter", "0 click sbtEnter"}, GoodLine{"@250 wait", "250 wait"},
        GoodLine{"answer yes", "answer yes"}, GoodLine{"answer cancel", "answer cancel"},
        GoodLine{"answer text \"\"", "answer text "},
        GoodLine{"answer text 0042", "answer text 0042"},
        // A dialog hands back UTF-8: bytes that are not, escaped or raw, become U+FFFD.
        GoodLine{"answer text \"12\\xe9\"", "answer text 12\xEF\xBF\xBD"},
        GoodLine{"answer text 12\xE9", "answer text 12\xEF\xBF\xBD"},
        GoodLine{"answer edit \"NMCONSUMIDOR=Jos\\xe9\"",
                 "answer edit NMCONSUMIDOR=Jos\xEF\xBF\xBD"},
        GoodLine{"answer pick 3", "answer pick 3"},
        GoodLine{"@300 finger 123", "300 device finger 123"},
        GoodLine{"finger status -18", "0 device status -18"},
        GoodLine{"finger hang", "0 device hang"},
        GoodLine{"reader unplugged", "0 device plugged no"},
        GoodLine{"sample \"ABC 1\"", "0 device sample ABC 1"},
        GoodLine{"answer pick NMCONSUMIDOR=\"ANA DA SILVA\"",
                 "answer pick NMCONSUMIDOR=ANA DA SILVA"},
        GoodLine{"answer pick CODE=", "answer pick CODE="},
        GoodLine{"answer info a|\"b c\"||d", "answer info a|b c||d"},
        GoodLine{"answer edit DSEMAILCONS=ana@example.com",
                 "answer edit DSEMAILCONS=ana@example.com"},
        GoodLine{"answer edit NMCONSUMIDOR=\"Ana B\"|NRTELECONS=|NRCEPCONS=a=b",
                 "answer edit NMCONSUMIDOR=Ana B|NRTELECONS=|NRCEPCONS=a=b"}));

TEST(Script, TimesFollowPrefixesAndTheEndOfBursts) {
    const Script script = Script::parse(
        "# a session\n"
        "\n"
        "type 1234 every 10\n"
        "+5 key Enter\n"
        "answer yes\n"
        "@100 wait\n"
        "click sbtEnter\n"
        "+7 click sbtcancelar\n");
    std::vector<std::pair<int, long>> lineAndTime;
    for (const Item& item : script.items) {
        lineAndTime.emplace_back(item.line, static_cast<long>(item.at.count()));
    }
    const std::vector<std::pair<int, long>> expected{{3, 0},   {4, 35},  {5, 35},
                                                     {6, 100}, {7, 100}, {8, 107}};
    EXPECT_EQ(lineAndTime, expected);
}

TEST(Script, ClockSetsTheStartAndDefaultsToNewYearMorning) {
    using namespace std::chrono;
    EXPECT_EQ(Script::parse("clock 2026-03-02 12:30:15\ntype 1").start,
              local_days{year{2026} / March / 2} + hours{12} + minutes{30} + seconds{15});
    // Without a clock line, the start is 2026-01-01 08:00:00.
    EXPECT_EQ(Script::parse("type 1").start, local_days{year{2026} / January / 1} + hours{8});
}

// A script that must fail, the text its error must contain, and the line the error must name.
struct BadScript {
    const char* text;
    const char* reason;
    int line;
};

void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.text;
}

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRejectedNamingLineAndContent) {
    const BadScript& bad = GetParam();
    try {
        Script::parse(bad.text);
        FAIL() << "accepted " << bad.text;
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("line " + std::to_string(bad.line) + ":"), std::string::npos)
            << message;
        EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
        std::string text = bad.text;
        // The offending line is the text after the last newline. With no newline, rfind gives npos
        // and npos + 1 wraps to 0, so the whole text is used.
        const std::string lastLine = text.substr(text.rfind('\n') + 1);
        EXPECT_NE(message.find(lastLine), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Script, BadScripts,
    ::testing::Values(
        BadScript{"tpye 123", "unknown item", 1}, BadScript{"finger", "expected finger ID", 1},
        BadScript{"finger 12a", "expected finger ID", 1},
        BadScript{"finger status 5", "expected finger ID", 1},
        BadScript{"reader off", "expected reader plugged", 1},
        BadScript{"type", "expected TEXT", 1}, BadScript{"type a b", "expected TEXT", 1},
        BadScript{"type \"\"", "expected TEXT", 1}, BadScript{"type 12 every", "expected TEXT", 1},
        BadScript{"type 12 every x", "bad interval", 1},
        BadScript{"type \"abc", "unterminated quote", 1},
        BadScript{"type \"\\q\"", "unknown escape", 1}, BadScript{"chars \"\xff\"", "UTF-8", 1},
        BadScript{"+x type 1", "bad time", 1}, BadScript{"+1234567890 wait", "bad time", 1},
        BadScript{"@-5 wait", "bad time", 1}, BadScript{"+5", "time without an item", 1},
        BadScript{"+10 wait\n@5 wait", "time goes back", 2}, BadScript{"wait 5", "no argument", 1},
        BadScript{"click", "expected click", 1}, BadScript{"key Hyper+Enter", "expected key", 1},
        BadScript{"key Ctrl+Ctrl+Enter", "expected key", 1},
        BadScript{"key 255", "expected key", 1}, BadScript{"key Enter Escape", "expected key", 1},
        BadScript{"type 1\n+5 answer yes", "no time prefix", 2},
        BadScript{"answer", "answer what", 1}, BadScript{"answer maybe", "bad answer", 1},
        BadScript{"answer yes please", "bad answer", 1}, BadScript{"answer pick", "bad answer", 1},
        BadScript{"answer pick =5", "pick N or pick FIELD=VALUE", 1},
        BadScript{"answer pick NAME", "pick N or pick FIELD=VALUE", 1},
        BadScript{"answer info 1|2|3|4|5|6|7|8|9|10|11", "more than ten", 1},
        BadScript{"answer edit", "bad answer", 1},
        BadScript{"answer edit \"\"", "expected edit FIELD=VALUE", 1},
        BadScript{"answer edit NMCONSUMIDOR", "expected edit FIELD=VALUE", 1},
        BadScript{"answer edit =Ana", "expected edit FIELD=VALUE", 1},
        BadScript{"answer edit NRTELECONS=1|", "expected edit FIELD=VALUE", 1},
        BadScript{"answer edit NRTELECONS=1|NRTELECONS=2", "field NRTELECONS edited twice", 1},
        BadScript{"type 1\nclock 2026-01-01 00:00:00", "first item", 2},
        BadScript{"+5 clock 2026-01-01 00:00:00", "first item", 1},
        BadScript{"clock 2026-02-30 08:00:00", "expected clock", 1},
        BadScript{"clock 2026-01-01 8:00:00", "expected clock", 1},
        BadScript{"clock 2026-01-01", "expected clock", 1}));

// Gives each test a temporary folder named after the test, removed with everything in it
// afterwards.
class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("scripted_ui_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the text to session.script in that folder, replacing any earlier file, and returns
    // its path.
    std::filesystem::path write(const std::string& text) const {
        const auto path = dir_ / "session.script";
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(ScriptFile, LoadsItsItems) {
    // Lines ending in "\r\n" still load as two items.
    const Script script = Script::load(write("type 12\r\n+5 key Enter\r\n"));
    EXPECT_EQ(script.items.size(), 2u);
}

TEST_F(ScriptFile, ErrorsNameThePath) {
    const auto bad = write("type 1\nbogus\n");
    EXPECT_THROW(
        {
            try {
                Script::load(bad);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(bad.string() + ": line 2:"),
                          std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
    // A file that does not exist fails with std::runtime_error naming its path.
    const auto missing = dir_ / "missing.script";
    EXPECT_THROW(
        {
            try {
                Script::load(missing);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
}  // namespace consumidor::platform::scripted
