/*
 * Turns script text into a Script. Parser cuts the text into lines, splits each line into words
 * with splitWords, reads an optional time prefix and then picks the item by its first word. Parser
 * keeps the end time of the last event item in previous_: "+N" and unprefixed items build on it,
 * "@N" may not fall before it, and answers take that time without moving it. Every bad line throws
 * std::invalid_argument through fail, naming the line number and its text, and load puts the path
 * in front.
 */
#include "platform/scripted/Script.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/DateTimeText.h"
#include "core/Text.h"
#include "platform/scripted/ScriptWords.h"

namespace consumidor::platform::scripted {

namespace {

using Words = std::vector<std::string>;

constexpr std::size_t kMaxInfoAnswers = 10;
// Nine decimal digits stay below 1,000,000,000, so every accepted count fits a 32-bit int.
constexpr std::size_t kMaxNumberDigits = 9;

// A non-negative decimal number of at most nine digits.
std::optional<int> parseCount(std::string_view text) {
    // The digit check turns away signs, blanks and "" before from_chars sees them: "-1" and "+5"
    // give nothing, while "0" and "007" give 0 and 7.
    if (text.empty() || text.size() > kMaxNumberDigits ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

Answer answerOf(Answer::Kind kind, std::string value = {}, std::string field = {}) {
    Answer answer;
    answer.kind = kind;
    answer.value = std::move(value);
    answer.field = std::move(field);
    return answer;
}

// Every bar starts a new part, even at the ends or next to another bar: "a||b" gives three parts
// with an empty middle, "a|" gives "a" and "", and "" gives one empty part, never an empty list.
std::vector<std::string> splitAtBars(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', from)) {
        parts.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// "YYYY-MM-DD HH:MM:SS" as two words, each number with its exact width.
std::optional<core::DateTime> parseClock(const std::string& date, const std::string& time) {
    const std::string text = date + " " + time;  // the reader reads it in place
    core::DateTimeTextReader reader(text);
    const auto day = reader.date('-');
    reader.expect(' ');
    const auto clock = reader.hoursAndMinutes();
    reader.expect(':');
    const auto second = reader.seconds();
    return reader.result(core::DateTime{day} + clock + second);
}

// Reads the script line by line, keeping the time of the previous event item.
class Parser {
public:
    // A last line without a newline is still read, and a trailing newline adds no empty line
    // because the loop stops once the text is used up. Blank lines are counted too, so the numbers
    // match the lines of the file. A '\r' before the newline stays in the line, where splitWords
    // takes it as a blank.
    Script run(std::string_view text) {
        int number = 0;
        while (!text.empty()) {
            const std::size_t newline = text.find('\n');
            const std::string_view line = text.substr(0, newline);
            text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
            read(++number, line);
        }
        // Moving out leaves script_ empty, so a Parser serves one run; parse builds a fresh one
        // each time.
        return std::move(script_);
    }

private:
    void read(int number, std::string_view line) {
        // content_ views the caller's text and is read only by fail, while this line is current.
        line_ = number;
        content_ = line;
        Words words;
        try {
            words = splitWords(line);
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
        // Blank and comment-only lines return before sawItem_ is set, so a clock after them still
        // counts as the first item.
        if (words.empty()) {
            return;
        }
        readItem(words);
        sawItem_ = true;
    }

    void readItem(Words& words) {
        // The prefix, if any, is removed here, so words.front() below is the keyword.
        const std::optional<Millis> at = readPrefix(words);
        if (words.empty()) {
            fail("time without an item");
        }
        const std::string keyword = words.front();
        const Words args(words.begin() + 1, words.end());
        if (keyword == "clock") {
            readClock(at, args);
        } else if (keyword == "answer") {
            if (at) {
                fail("an answer takes no time prefix");
            }
            // An answer is stamped with the previous event's time but leaves previous_ as it is.
            script_.items.push_back({line_, previous_, readAnswer(args)});
        } else {
            // With previous_ at 500, "+20 key Enter" is at 520 and "key Enter" alone at 500. After
            // "type abc every 10" at 100, previous_ becomes 120, the time of 'c'.
            Item item{line_, at.value_or(previous_), readEvent(keyword, args)};
            previous_ = item.end();
            script_.items.push_back(std::move(item));
        }
    }

    // Removes and reads a leading "+N" or "@N".
    std::optional<Millis> readPrefix(Words& words) {
        const std::string& first = words.front();
        if (first.empty() || (first[0] != '+' && first[0] != '@')) {
            return std::nullopt;
        }
        // A bare "+" or "@", or one followed by anything but digits, fails here rather than being
        // read as a keyword.
        const std::optional<int> count = parseCount(std::string_view(first).substr(1));
        if (!count) {
            fail("bad time '" + first + "'");
        }
        const Millis at = first[0] == '+' ? previous_ + Millis{*count} : Millis{*count};
        // "+N" can never go back because N is at least 0, so this catches only an "@N" below
        // previous_: "@100" after an item ending at 200 fails.
        if (at < previous_) {
            fail("time goes back: " + first + " is before the previous item's time (" +
                 std::to_string(previous_.count()) + " ms)");
        }
        words.erase(words.begin());
        return at;
    }

    void readClock(const std::optional<Millis>& at, const Words& args) {
        // sawItem_ is set by any earlier non-blank line, answers included, so only the first item
        // can set the clock.
        if (sawItem_ || at) {
            fail("the clock is set only by the first item, without time prefix");
        }
        const std::optional<core::DateTime> start =
            args.size() == 2 ? parseClock(args[0], args[1]) : std::nullopt;
        if (!start) {
            fail("expected clock YYYY-MM-DD HH:MM:SS");
        }
        script_.start = *start;
    }

    // Each branch either returns or ends in fail, which never returns, so no path falls off the
    // end.
    decltype(Item::action) readEvent(const std::string& keyword, const Words& args) {
        if (keyword == "type" || keyword == "chars") {
            return readTyping(args, keyword == "type");
        }
        if (keyword == "key") {
            const std::optional<Keystroke> stroke =
                args.size() == 1 ? parseKeystroke(args[0]) : std::nullopt;
            if (!stroke) {
                fail("expected key NAME, as Enter or Ctrl+Enter or 65");
            }
            return *stroke;
        }
        if (keyword == "click") {
            if (args.size() != 1 || args[0].empty()) {
                fail("expected click CONTROL");
            }
            return Click{args[0]};
        }
        if (keyword == "wait") {
            if (!args.empty()) {
                fail("wait takes no argument");
            }
            return Wait{};
        }
        if (keyword == "devices") {
            // "devices N" becomes a Wait carrying N ms of device time, and a plain "wait" a Wait
            // with none.
            const std::optional<int> upTo = args.size() == 1 ? parseCount(args[0]) : std::nullopt;
            if (!upTo) {
                fail("expected devices N");
            }
            return Wait{Millis{*upTo}};
        }
        try {
            // The fixed keywords are tried first. An empty result from parseFingerprintItem falls
            // through to "unknown item", and its own error is thrown again with the line attached.
            if (auto fingerprint = parseFingerprintItem(keyword, args)) {
                return *fingerprint;
            }
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
        fail("unknown item '" + keyword + "'");
    }

    Typing readTyping(const Words& args, bool keyDowns) {
        // Only the forms "TEXT" and "TEXT every N" pass: "type abc every" with no number fails,
        // and so does an empty TEXT written as "". With "type 4711 every 30" the four characters
        // come 0, 30, 60 and 90 ms after the item's time.
        const bool spaced = args.size() == 3 && args[1] == "every";
        if ((args.size() != 1 && !spaced) || args[0].empty()) {
            fail("expected TEXT or TEXT every N");
        }
        Typing typing;
        typing.keyDowns = keyDowns;
        if (spaced) {
            // An interval of 0 is allowed and puts all the characters at the item's time.
            const std::optional<int> every = parseCount(args[2]);
            if (!every) {
                fail("bad interval '" + args[2] + "'");
            }
            typing.every = Millis{*every};
        }
        try {
            typing.characters = splitCharacters(args[0]);
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
        return typing;
    }

    Answer readAnswer(const Words& args) {
        if (args.empty()) {
            fail("answer what?");
        }
        const std::string& kind = args[0];
        // The one-word kinds need exactly one argument, so "answer yes now" falls through to "bad
        // answer".
        if (args.size() == 1) {
            if (kind == "yes") {
                return answerOf(Answer::Kind::Yes);
            }
            if (kind == "no") {
                return answerOf(Answer::Kind::No);
            }
            if (kind == "ok") {
                return answerOf(Answer::Kind::Ok);
            }
            if (kind == "cancel") {
                return answerOf(Answer::Kind::Cancel);
            }
        }
        if (args.size() == 2) {
            // A dialog hands back what its widgets hold, which is always UTF-8; a value
            // written with byte escapes that is not has each bad sequence made U+FFFD, as a
            // real dialog would show it.
            const std::string value = core::repairedUtf8(args[1]);
            if (kind == "text") {
                return answerOf(Answer::Kind::Text, value);
            }
            if (kind == "pick") {
                return readPick(value);
            }
            if (kind == "info") {
                return readInfo(value);
            }
            if (kind == "edit") {
                return readEdit(value);
            }
        }
        fail("bad answer");
    }

    Answer readPick(const std::string& choice) {
        // An all-digit choice is always a row number, so "pick 3" picks row 3 and never a field.
        if (const std::optional<int> row = parseCount(choice)) {
            Answer answer = answerOf(Answer::Kind::PickRow);
            answer.row = *row;
            return answer;
        }
        const std::size_t equals = choice.find('=');
        // The text splits at its first '=': "CODE=1=2" looks for "1=2" in CODE, "CODE=" looks for
        // an empty value, and "=x" fails for lack of a field.
        if (equals == 0 || equals == std::string::npos) {
            fail("expected pick N or pick FIELD=VALUE");
        }
        return answerOf(Answer::Kind::PickField, choice.substr(equals + 1),
                        choice.substr(0, equals));
    }

    Answer readInfo(const std::string& values) {
        Answer answer = answerOf(Answer::Kind::Info);
        answer.info = splitAtBars(values);
        // "a||b" gives three answers with an empty middle one; eleven bar-separated parts fail
        // here.
        if (answer.info.size() > kMaxInfoAnswers) {
            fail("more than ten additional-information answers");
        }
        return answer;
    }

    Answer readEdit(const std::string& assignments) {
        Answer answer = answerOf(Answer::Kind::Edit);
        for (const std::string& part : splitAtBars(assignments)) {
            const std::size_t equals = part.find('=');
            // An empty text gives one empty part, so "answer edit" with an empty value fails here
            // as well. "NAME=" empties NAME.
            if (equals == 0 || equals == std::string::npos) {
                fail("expected edit FIELD=VALUE|FIELD=VALUE...");
            }
            std::string field = part.substr(0, equals);
            // Each field is checked against the ones already read, so "A=1|A=2" fails at the
            // second part.
            for (const FieldValue& earlier : answer.edits) {
                if (earlier.field == field) {
                    fail("field " + field + " edited twice");
                }
            }
            answer.edits.push_back({std::move(field), part.substr(equals + 1)});
        }
        return answer;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw std::invalid_argument("line " + std::to_string(line_) + ": " + reason + " in \"" +
                                    std::string(content_) + "\"");
    }

    Script script_;
    // End time of the last event item; items before any event item count from 0.
    Millis previous_{0};
    int line_ = 0;
    std::string_view content_;
    // Set after each non-blank line and used only to keep the clock first.
    bool sawItem_ = false;
};

// {"a","b"} gives "a|b", a single value gives itself, and an empty list gives "".
std::string joinWithBars(const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        joined += (i == 0 ? "" : "|") + values[i];
    }
    return joined;
}

}  // namespace

// Values come out unquoted and as repaired at parse time, so a value with blanks or escapes is not
// written back in its script form.
std::string Answer::describe() const {
    switch (kind) {
        case Kind::Yes:
            return "yes";
        case Kind::No:
            return "no";
        case Kind::Ok:
            return "ok";
        case Kind::Cancel:
            return "cancel";
        case Kind::Text:
            return "text " + value;
        case Kind::PickRow:
            return "pick " + std::to_string(row);
        case Kind::PickField:
            return "pick " + field + "=" + value;
        case Kind::Info:
            return "info " + joinWithBars(info);
        case Kind::Edit: {
            std::vector<std::string> parts;
            for (const FieldValue& edit : edits) {
                parts.push_back(edit.field + "=" + edit.value);
            }
            return "edit " + joinWithBars(parts);
        }
    }
    // Reached only for a kind outside the listed enumerators.
    return {};
}

std::string Answer::describeMasked() const {
    // A star stands for each byte, not each character: "text ab" becomes "text **", and a two-byte
    // character gives two stars.
    return kind == Kind::Text ? "text " + std::string(value.size(), '*') : describe();
}

Millis Item::end() const {
    const auto* typing = std::get_if<Typing>(&action);
    // The empty check has to come first, because size() - 1 would wrap around on an empty burst.
    if (typing == nullptr || typing->characters.empty()) {
        return at;
    }
    // A burst at 100 with three characters every 10 ms ends at 100 + 10 * 2 = 120.
    return at + typing->every * static_cast<Millis::rep>(typing->characters.size() - 1);
}

core::DateTime Script::defaultStart() {
    using namespace std::chrono;
    return local_days{year{2026} / January / 1} + hours{8};
}

Script Script::parse(std::string_view text) {
    return Parser{}.run(text);
}

Script Script::load(const std::filesystem::path& path) {
    // Binary mode leaves the line ends as written; a '\r' left before each newline is taken as a
    // blank by splitWords.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file.is_open()) {
        text << file.rdbuf();
    }
    // bad() after the copy catches a read that failed partway. An empty file reads fine and gives
    // a script with no items.
    if (!file.is_open() || file.bad()) {
        throw std::runtime_error("cannot read script file '" + path.string() + "'");
    }
    try {
        return parse(text.str());
    } catch (const std::invalid_argument& e) {
        // Only parse errors get the path in front; the runtime_error above already names it.
        throw std::invalid_argument(path.string() + ": " + e.what());
    }
}

}  // namespace consumidor::platform::scripted
