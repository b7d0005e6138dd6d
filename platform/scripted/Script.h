#pragma once
// A scripted session: what the operator types, presses and clicks, when, and how he answers
// the dialogs the form opens. The scripted UI plays it on a virtual clock.
//
// Script text
// -----------
// One item per line. Blank lines are ignored; a '#' that starts a word outside quotes begins
// a comment running to the end of the line. Words are separated by blanks; a double-quoted
// part of a word may hold blanks, '#' and the escapes \" \\ and \xHH; "" is an empty word.
// Texts are UTF-8.
//
// Time. An event item may start with a time prefix:
//   +N   N milliseconds after the previous event item's time
//   @N   N milliseconds after the script's start; never before the previous item's time
// Without a prefix an item happens at the previous event item's time. The time of a typed
// burst, for the item after it, is the time of its last character.
//
// Event items
//   clock YYYY-MM-DD HH:MM:SS  the virtual clock's reading at the start (default
//                              2026-01-01 08:00:00); only as the first item, no prefix
//   type TEXT [every N]        for each character a key-down of its virtual key, then a
//                              key-press of the character; with "every N" the characters
//                              come N ms apart from the item's time, else all at once
//   chars TEXT [every N]       the same with key-presses only
//   key NAME                   a key-down only: Enter, Escape, Backspace, Delete, Up, F1, F3,
//                              F9 or a virtual-key code 1-254, with optional modifiers:
//                              Ctrl+Enter, Shift+F3, Ctrl+Alt+65 (names are case-blind)
//   click CONTROL              a click on the named control; a window delivers none to a
//                              control that is unknown, disabled or hidden (itself or a parent)
//   wait                       nothing: its prefix only lets time pass
//   devices N                  lets the till's devices work for up to N ms of real time:
//                              the calls their threads queue (a card on the reader) run as
//                              they come; ends early once the form closes. The virtual clock
//                              stands still meanwhile.
//
// Device items (each in its own file):
//   finger ..., reader ..., sample ...   the fingerprint readers: FingerprintItems.h
//
// Virtual keys of typed characters: a digit or capital letter its own code (capitals with
// Shift held), a small letter the capital's code, space 32, ',' 188, '-' 189, '.' 190,
// '/' 191, the escapes \x08 \x09 \x0d \x1b their own codes (Backspace, Tab, Enter, Escape);
// every other character 0. A character beyond ASCII is one key-down and one key-press per
// byte of its UTF-8 form.
//
// Answers take no time prefix. A dialog takes the answer where the script stands, so the
// answers written after an event are for the dialogs that event opens (and those that timers
// or queued calls open before the next event), in order, nested dialogs included. An answer
// no dialog took is skipped with a note. A dialog opened halfway through a typed burst
// finds a character, not an answer. Where no answer stands, a notice is acknowledged, a
// question answered no and any other dialog cancelled; an answer that does not fit the
// dialog is used up and cancels it. Each of these but the silent notice leaves a note.
//   answer yes | no | ok | cancel  notices and questions (yes and ok accept), the consumer
//                                  registration screen (ok confirms it as it stands); cancel
//                                  fits every dialog
//   answer text VALUE              the numeric keypad: VALUE is what is typed
//   answer pick N                  the search: the N-th visible row, counting from 0
//   answer pick FIELD=VALUE        the search: the first row whose FIELD reads VALUE
//   answer info V1|V2|...          the additional-information dialog's ten answers; missing
//                                  ones are empty, and no value can hold '|'
//   answer edit F1=V1|F2=V2|...    the consumer registration screen: sets each named field
//                                  (by column, as NMCONSUMIDOR) to its value, "" empties
//                                  it, and confirms; the other fields keep what they show.
//                                  No value can hold '|' and a field is named once. A field
//                                  the screen lacks or a value longer than the field takes
//                                  cancels the screen with a note.
//
// Example
//   clock 2026-03-02 12:00:00
//   type 4711 every 30       # typed by hand: 30 ms between keys
//   +20 key Enter
//   answer yes               # the question Enter asks
//   +500 click sbtcancelar

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Value.h"
#include "platform/scripted/FingerprintItems.h"
#include "platform/scripted/Keystrokes.h"

namespace consumidor::platform::scripted {

using Millis = std::chrono::milliseconds;

// Typed characters: a key-down and a key-press each (type), or a key-press only (chars).
struct Typing {
    std::vector<std::string> characters;  // the bytes of one code point each
    bool keyDowns = true;
    Millis every{0};  // between consecutive characters
};

// A click on a control, by name.
struct Click {
    std::string control;
};

// Lets time pass; with devices, also up to that much real time for the devices' events.
struct Wait {
    Millis devices{0};
};

// A field of a screen and the value typed into it.
struct FieldValue {
    std::string field;
    std::string value;
};

// An answer for the next dialog.
struct Answer {
    enum class Kind { Yes, No, Ok, Cancel, Text, PickRow, PickField, Info, Edit };
    Kind kind = Kind::Cancel;
    std::string value;              // Text: the typed text; PickField: the field's value
    std::string field;              // PickField
    int row = 0;                    // PickRow
    std::vector<std::string> info;  // Info: up to ten values
    std::vector<FieldValue> edits;  // Edit: at least one, each field once
    // The answer as written in the script, without "answer".
    std::string describe() const;
    // The same with a typed text as one '*' per byte, as the keypad's record shows a masked
    // request's answer: a text no keypad took may be a password, and nothing tells.
    std::string describeMasked() const;
};

// One line of the script.
struct Item {
    int line = 0;  // 1-based line of the script text
    Millis at{0};  // time of its first event since the script's start
    std::variant<Typing, Keystroke, Click, Wait, Answer, FingerprintAction> action;

    bool isAnswer() const { return std::holds_alternative<Answer>(action); }
    // Time of its last event: the last character of a burst, else `at`.
    Millis end() const;
};

struct Script {
    core::DateTime start = defaultStart();  // the virtual clock's reading at time 0
    std::vector<Item> items;

    // 2026-01-01 08:00:00.
    static core::DateTime defaultStart();
    // Throws std::invalid_argument naming the line number and its text on an unknown item,
    // a bad time, a bad answer or a misplaced clock.
    static Script parse(std::string_view text);
    // Throws std::runtime_error naming the path when the file cannot be read, and
    // std::invalid_argument naming the path and the line on a bad line.
    static Script load(const std::filesystem::path& path);
};

}  // namespace consumidor::platform::scripted
