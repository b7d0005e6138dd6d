#pragma once
// Where "now" comes from. Production reads the system clock; the scripted UI runs a virtual
// clock, so flows with timers and dated logs are repeatable in tests.

#include <chrono>

#include "core/Value.h"

namespace consumidor::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time.
    virtual core::DateTime now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock {
public:
    core::DateTime now() const override;
};

}  // namespace consumidor::platform
