#pragma once
// Where a scripted session stands: the next event to deliver (a burst one character at a
// time) and the answers waiting there for dialogs.

#include <optional>
#include <variant>
#include <vector>

#include "platform/scripted/Script.h"

namespace consumidor::platform::scripted {

// One character of a typed burst.
struct TypedCharacter {
    std::string bytes;  // one UTF-8 code point
    bool keyDown = true;
};

// One event for the form, due at a moment of the virtual clock.
struct ScriptEvent {
    using What = std::variant<TypedCharacter, Keystroke, Click, Wait, FingerprintAction>;
    int line = 0;
    Millis at{0};
    What what;
};

class ScriptCursor {
public:
    explicit ScriptCursor(std::vector<Item> items) : items_(std::move(items)) {}

    // When the next event is due, answers before it skipped; empty at the end of the script.
    std::optional<Millis> nextEventAt() const;
    // Removes the answers that stand before the next event: no dialog took them.
    std::vector<Item> skipAnswers();
    // Removes and returns the next event; call after skipAnswers(), with an event to come.
    ScriptEvent takeEvent();
    // Removes and returns the answer where the script stands; empty when an event or the
    // end stands there.
    std::optional<Item> takeAnswer();

private:
    const Item* nextEventItem() const;

    std::vector<Item> items_;
    std::size_t item_ = 0;       // the item where the script stands
    std::size_t character_ = 0;  // within a typed burst: the next character
};

}  // namespace consumidor::platform::scripted
