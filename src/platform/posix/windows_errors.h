// POSIX side: errno seen as the Windows error numbers that the system reports, and a readable
// text for each of those numbers.
#pragma once

#include <cstdint>
#include <string>

namespace platform::posix {

// The Windows error number for an errno value. A missing file is ERROR_FILE_NOT_FOUND; callers
// that create a file or a folder know that it was the path instead (windowsErrorFromCreateErrno).
uint32_t windowsErrorFromErrno(int errnoValue);

// For a call that creates its last path element: ENOENT and ENOTDIR mean a missing folder.
uint32_t windowsErrorFromCreateErrno(int errnoValue);

// Our text for a Windows error number, worded like the system's own, ending with a full stop.
std::string windowsErrorText(uint32_t error);

}  // namespace platform::posix
