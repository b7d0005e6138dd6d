/*
 * Walks a parsed script using two indices: item_ for the item where the script stands and
 * character_ for the next character of a typed burst. Events and answers are taken from the same
 * place. takeEvent needs an event there, so the caller first drops, with skipAnswers, the answers
 * no dialog took, while takeAnswer hands a dialog the answer standing there or nothing.
 * nextEventAt looks past the waiting answers without removing them.
 */
#include "platform/scripted/ScriptCursor.h"

#include <stdexcept>

namespace consumidor::platform::scripted {

namespace {

// The event an item stands for; for a burst, its character at that index.
struct EventOf {
    // Index of the character a Typing gives; the other actions ignore it.
    std::size_t character;

    ScriptEvent::What operator()(const Typing& t) const {
        return TypedCharacter{t.characters[character], t.keyDowns};
    }
    ScriptEvent::What operator()(const Keystroke& k) const { return k; }
    ScriptEvent::What operator()(const Click& c) const { return c; }
    ScriptEvent::What operator()(const Wait& w) const { return w; }
    ScriptEvent::What operator()(const FingerprintAction& f) const { return f; }
    ScriptEvent::What operator()(const Answer&) const {
        // takeEvent checks for an answer before visiting, so this is reached only if that check is
        // bypassed.
        throw std::logic_error("an answer is no event");
    }
};

Millis characterTime(const Item& item, std::size_t character) {
    const auto* typing = std::get_if<Typing>(&item.action);
    const Millis every = typing != nullptr ? typing->every : Millis{0};
    // A burst at 100 with every 30 has character 2 due at 160; any other action is due at its
    // item's time.
    return item.at + every * static_cast<Millis::rep>(character);
}

}  // namespace

std::optional<Millis> ScriptCursor::nextEventAt() const {
    const Item* item = nextEventItem();
    if (item == nullptr) {
        return std::nullopt;
    }
    // The burst index counts only for the item where the cursor stands; a later item is due at its
    // first character.
    return characterTime(*item, item == &items_[item_] ? character_ : 0);
}

std::vector<Item> ScriptCursor::skipAnswers() {
    std::vector<Item> skipped;
    while (item_ < items_.size() && items_[item_].isAnswer()) {
        skipped.push_back(items_[item_++]);
    }
    return skipped;
}

ScriptEvent ScriptCursor::takeEvent() {
    if (item_ >= items_.size() || items_[item_].isAnswer()) {
        throw std::logic_error("no event where the script stands");
    }
    const Item& item = items_[item_];
    ScriptEvent event{item.line, characterTime(item, character_),
                      std::visit(EventOf{character_}, item.action)};
    const auto* typing = std::get_if<Typing>(&item.action);
    // character_ advances through a burst, and item_ moves on only after its last character.
    if (typing != nullptr && ++character_ < typing->characters.size()) {
        return event;
    }
    character_ = 0;
    ++item_;
    return event;
}

std::optional<Item> ScriptCursor::takeAnswer() {
    if (item_ >= items_.size() || !items_[item_].isAnswer()) {
        return std::nullopt;
    }
    return items_[item_++];
}

const Item* ScriptCursor::nextEventItem() const {
    for (std::size_t i = item_; i < items_.size(); ++i) {
        if (!items_[i].isAnswer()) {
            return &items_[i];
        }
    }
    return nullptr;
}

}  // namespace consumidor::platform::scripted
