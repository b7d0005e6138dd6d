#pragma once
// A clock that says what the test tells it.

#include "platform/Clock.h"

namespace consumidor::test {

inline db::DateTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    return db::DateTime(local_days(year_month_day(year(y), month(mo), day(d))) + hours(h) +
                        minutes(mi) + seconds(s));
}

class FixedClock : public platform::Clock {
public:
    explicit FixedClock(db::DateTime t) : now_(t) {}
    db::DateTime now() const override { return now_; }
    void set(db::DateTime t) { now_ = t; }

private:
    db::DateTime now_;
};

}  // namespace consumidor::test
