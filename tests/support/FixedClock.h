// Test support: while alive, the clock shows a fixed time and sleeping returns at once; the
// requested waits are recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

class FixedClock {
public:
    explicit FixedClock(const platform::LocalDateTime& now);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const platform::LocalDateTime& now) { now_ = now; }
    const std::vector<uint32_t>& sleeps() const { return sleeps_; }

private:
    platform::LocalDateTime now_;
    std::vector<uint32_t> sleeps_;
    platform::ClockHook previous_;
};
