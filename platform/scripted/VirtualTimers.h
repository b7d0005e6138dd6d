#pragma once
// The form's timers on the virtual clock: each repeats every interval from its start until it
// is stopped.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/Ui.h"

namespace consumidor::platform::scripted {

class VirtualTimers {
public:
    using Millis = std::chrono::milliseconds;

    // First due at now + interval. A zero interval counts as one millisecond, so a timer
    // can never fire twice at one moment.
    TimerId start(Millis now, Millis interval, std::function<void()> onTimeout);
    // Stopping an unknown or stopped timer does nothing.
    void stop(TimerId id);
    // When the earliest timer due at or before `until` is due; empty when none is.
    std::optional<Millis> nextDue(Millis until) const;
    // Fires the earliest timer: its next due time is set first, so it may stop or restart
    // itself, or let events run, from its own handler. Does nothing when no timer runs.
    void fireEarliest();

private:
    struct Timer {
        Millis interval;
        Millis due;
        std::shared_ptr<const std::function<void()>> onTimeout;
    };

    // The timer due first; among timers due together, the one started first.
    Timer* earliest();

    std::map<TimerId, Timer> timers_;
    TimerId lastId_ = 0;
};

}  // namespace consumidor::platform::scripted
