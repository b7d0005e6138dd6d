#pragma once
// Wall time of a benchmark's loop, per iteration: what the ratio counters divide. It counts
// from construction, so it is made just before the loop it times.

#include <chrono>
#include <cstdint>

namespace consumidor::bench {

class LoopTimer {
public:
    double nanosPer(std::int64_t iterations) const {
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - started_;
        return iterations > 0 ? elapsed.count() / static_cast<double>(iterations) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point started_ = Clock::now();
};

}  // namespace consumidor::bench
