// Windows side of the clock: GetLocalTime and Sleep.
#include <windows.h>

#include "platform/clock.h"

namespace platform {

LocalDateTime systemLocalNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

void systemSleep(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform
