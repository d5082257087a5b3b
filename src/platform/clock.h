// Local date and time with milliseconds, and sleeping. Windows: GetLocalTime and Sleep. POSIX:
// clock_gettime with the local time zone, nanosleep. Tests install a hook that fixes the time
// and records the sleeps instead of waiting.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A calendar date and a time of day, as the local clock shows them.
struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

LocalDateTime localNow();

// Blocks the calling thread for at least this many milliseconds.
void sleepMilliseconds(uint32_t milliseconds);

// While a hook is set, localNow() asks it and sleepMilliseconds() hands it the wait instead of
// waiting. setClockHook returns the previous hook.
struct ClockHook {
    std::function<LocalDateTime()> now;
    std::function<void(uint32_t milliseconds)> sleep;
};
ClockHook setClockHook(ClockHook hook);

// The system's own clock, without the hook. Each side of the seam implements them.
LocalDateTime systemLocalNow();
void systemSleep(uint32_t milliseconds);

}  // namespace platform
