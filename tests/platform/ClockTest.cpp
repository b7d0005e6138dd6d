#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "PlatformTestSupport.h"

namespace consumidor::platform {
namespace {

// now() under the given TZ setting.
core::DateTime nowIn(const char* zone) {
    testing::ScopedEnv tz("TZ", zone);
    tzset();
    const core::DateTime now = SystemClock().now();
    return now;
}

TEST(SystemClockTest, FollowsTheMachinesTimeZone) {
    using namespace std::chrono;
    const core::DateTime utc = nowIn("UTC0");
    const core::DateTime brasilia = nowIn("<-03>3");
    tzset();
    // The two readings are moments apart; what separates them is the zone's offset.
    const auto difference = round<minutes>(utc - brasilia);
    EXPECT_EQ(difference, hours(3));
}

}  // namespace
}  // namespace consumidor::platform
