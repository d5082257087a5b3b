// POSIX side of the clock: the real-time clock in the local time zone, and nanosleep.
#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace platform {

LocalDateTime systemLocalNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60) is shown as the last second of its minute, as Windows does.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            second,
            static_cast<int>(now.tv_nsec / 1000000)};
}

void systemSleep(uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal cuts the wait short; the rest is waited for.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace platform
