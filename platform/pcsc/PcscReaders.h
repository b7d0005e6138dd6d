#pragma once
// Contactless readers through the system's PC/SC service (pcsc-lite). Each connector watches
// its reader with SCardGetStatusChange on a thread of its own; a card coming or going is
// handed to the user-interface thread as a queued call. When the service stops, the watch
// waits for it to come back and goes on, reporting a card that left meanwhile as removed.

#include <functional>
#include <memory>

#include "platform/SmartCards.h"

namespace consumidor::platform::pcsc {

// Queues a call to run on the user-interface thread; callable from any thread.
using PostToUi = std::function<void(std::function<void()>)>;

class PcscReaders final : public SmartCardReaders {
public:
    explicit PcscReaders(PostToUi post) : post_(std::move(post)) {}
    std::unique_ptr<SmartCardConnector> create(CardEvents events) override;

private:
    PostToUi post_;
};

}  // namespace consumidor::platform::pcsc
