// Test support: the fixed clock.
#include "support/FixedClock.h"

#include <utility>

// Installs the hook for this object's whole lifetime.
FixedClock::FixedClock(const platform::LocalDateTime& now) : now_(now) {
    // The lambdas capture this, so later set() calls show at once; the displaced hook is kept.
    previous_ = platform::setClockHook({[this] { return now_; }, [this](uint32_t ms) { sleeps_.push_back(ms); }});
}

// Puts the displaced hook back.
FixedClock::~FixedClock() { platform::setClockHook(std::move(previous_)); }
