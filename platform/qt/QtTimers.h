#pragma once
// The port's repeating timers on QTimer. They are precise timers: the form's 50 ms timer
// tells a badge reader's burst from typing, so it must not fire early or coarsely late.

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <QObject>
#include <QTimer>

#include "platform/Ui.h"

namespace consumidor::platform::qt {

class QtTimers {
public:
    // Each timeout runs through run (the event loop's guard).
    explicit QtTimers(std::function<void(const std::function<void()>&)> run);

    TimerId start(std::chrono::milliseconds interval, std::function<void()> onTimeout);
    // Stops the timer at once; it may be stopped from its own timeout.
    void stop(TimerId id);

private:
    std::function<void(const std::function<void()>&)> run_;
    QObject owner_;  // parent of every timer, so none outlives the port
    std::unordered_map<TimerId, QTimer*> timers_;
    TimerId next_ = 1;
};

}  // namespace consumidor::platform::qt
