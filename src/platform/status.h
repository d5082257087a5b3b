// The one status type that crosses the platform seam: a Windows error number, 0 for success.
// Windows fills it from GetLastError or a returned LSTATUS; POSIX maps errno (see error_codes.h).
#pragma once

#include <cstdint>

namespace platform {

struct [[nodiscard]] Status {
    uint32_t error = 0;

    constexpr bool ok() const { return error == 0; }
    static constexpr Status success() { return {}; }
    static constexpr Status failure(uint32_t code) { return Status{code}; }
};

}  // namespace platform
