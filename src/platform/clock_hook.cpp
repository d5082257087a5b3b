// The clock, both sides: the test hook in front of the system's own clock.
#include "platform/clock.h"

#include <utility>

namespace platform {
namespace {

ClockHook& clockHook() {
    static ClockHook hook;
    return hook;
}

}  // namespace

ClockHook setClockHook(ClockHook hook) { return std::exchange(clockHook(), std::move(hook)); }

LocalDateTime localNow() {
    if (const auto& now = clockHook().now) return now();
    return systemLocalNow();
}

void sleepMilliseconds(uint32_t milliseconds) {
    if (const auto& sleep = clockHook().sleep) return sleep(milliseconds);
    systemSleep(milliseconds);
}

}  // namespace platform
