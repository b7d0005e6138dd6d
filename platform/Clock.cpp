#include "platform/Clock.h"

#include <ctime>

namespace consumidor::platform {

namespace {

// Offset of the machine's time zone from UTC at a moment, daylight saving included. The C
// library reads the system's time-zone database; with none, the offset is zero and local
// time is UTC.
std::chrono::seconds utcOffsetAt(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) {
        return std::chrono::seconds{0};
    }
    return std::chrono::seconds{local.tm_gmtoff};
}

}  // namespace

core::DateTime SystemClock::now() const {
    using namespace std::chrono;
    const auto utc = time_point_cast<microseconds>(system_clock::now());
    const seconds offset = utcOffsetAt(system_clock::to_time_t(utc));
    return core::DateTime{utc.time_since_epoch() + offset};
}

}  // namespace consumidor::platform
