// Scripts drive the module without a screen; a tester writes them by hand. Any text either
// parses or is refused with std::invalid_argument naming the line, and a parsed script's
// items run forward in time.

#include <stdexcept>

#include "fuzz/FuzzCheck.h"
#include "platform/scripted/Script.h"

namespace scripted = consumidor::platform::scripted;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scripted::Script script;
    try {
        script = scripted::Script::parse(consumidor::fuzz::asText(data, size));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const scripted::Item* previous = nullptr;
    for (const scripted::Item& item : script.items) {
        consumidor::fuzz::require(item.end() >= item.at, "an item ends after it starts");
        if (previous != nullptr && !item.isAnswer()) {
            consumidor::fuzz::require(item.at >= previous->at, "events never go back in time");
        }
        if (item.isAnswer()) {
            const auto& answer = std::get<scripted::Answer>(item.action);
            consumidor::fuzz::require(!answer.describe().empty(), "an answer describes itself");
            answer.describeMasked();
        } else {
            previous = &item;
        }
    }
    return 0;
}
