/*
 * Test time: at builds a local DateTime from calendar fields, and FixedClock returns that value
 * until set replaces it.
 */
#pragma once
// A clock that says what the test tells it.

#include "platform/Clock.h"

namespace consumidor::test {

inline core::DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    return core::DateTime(local_days(year_month_day(year(y), month(mo), day(d))) + hours(h) +
                          minutes(mi) + seconds(s));
}

class FixedClock : public platform::Clock {
public:
    explicit FixedClock(core::DateTime t) : now_(t) {}
    // Time never advances on its own; it moves only when the test calls set.
    core::DateTime now() const override { return now_; }
    void set(core::DateTime t) { now_ = t; }

private:
    core::DateTime now_;
};

}  // namespace consumidor::test
