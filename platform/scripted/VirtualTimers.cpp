/*
 * Keeps the form's timers in a map keyed by a rising id, on a virtual clock. The caller asks
 * nextDue for the next due time, then calls fireEarliest, which moves that timer's due time on by
 * one interval and runs its handler.
 */
#include "platform/scripted/VirtualTimers.h"

#include <algorithm>

namespace consumidor::platform::scripted {

TimerId VirtualTimers::start(Millis now, Millis interval, std::function<void()> onTimeout) {
    const Millis every = std::max(interval, Millis{1});
    // Ids start at 1 and are never reused. For example, interval 0 at now 50 becomes every 1,
    // first due at 51.
    timers_[++lastId_] = {every, now + every,
                          std::make_shared<const std::function<void()>>(std::move(onTimeout))};
    return lastId_;
}

void VirtualTimers::stop(TimerId id) {
    timers_.erase(id);
}

std::optional<VirtualTimers::Millis> VirtualTimers::nextDue(Millis until) const {
    std::optional<Millis> due;
    for (const auto& [id, timer] : timers_) {
        if (timer.due <= until && (!due || timer.due < *due)) {
            due = timer.due;
        }
    }
    return due;
}

void VirtualTimers::fireEarliest() {
    Timer* timer = earliest();
    if (timer == nullptr) {
        return;
    }
    timer->due += timer->interval;
    // The handler may stop its own timer; the shared copy keeps the callable alive.
    const auto onTimeout = timer->onTimeout;
    (*onTimeout)();
}

VirtualTimers::Timer* VirtualTimers::earliest() {
    Timer* first = nullptr;
    for (auto& [id, timer] : timers_) {
        // A strict < keeps the first timer found among ties, and the map walks ids in ascending
        // order. So among timers due together, the lowest id, which was started first, fires.
        if (first == nullptr || timer.due < first->due) {
            first = &timer;
        }
    }
    return first;
}

}  // namespace consumidor::platform::scripted
