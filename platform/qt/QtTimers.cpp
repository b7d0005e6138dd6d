/*
 * Keeps each QTimer under an id counted from 1 and owned by an internal QObject, and routes every
 * timeout through the guard given at construction.
 */
#include "platform/qt/QtTimers.h"

namespace consumidor::platform::qt {

QtTimers::QtTimers(std::function<void(const std::function<void()>&)> run) : run_(std::move(run)) {}

TimerId QtTimers::start(std::chrono::milliseconds interval, std::function<void()> onTimeout) {
    auto* timer = new QTimer(&owner_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, [this, call = std::move(onTimeout)] { run_(call); });
    // Ids are never reused while the counter grows.
    const TimerId id = next_++;
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

void QtTimers::stop(TimerId id) {
    const auto it = timers_.find(id);
    // An unknown or already stopped id is ignored, so stopping a timer twice does nothing.
    if (it == timers_.end()) {
        return;
    }
    it->second->stop();
    // Deleted later: this may run inside the timer's own timeout.
    it->second->deleteLater();
    timers_.erase(it);
}

}  // namespace consumidor::platform::qt
