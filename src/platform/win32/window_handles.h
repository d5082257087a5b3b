// Windows side only: the application window, for services whose calls take an owner window.
#pragma once

#include <windows.h>

namespace platform::win32 {

HWND applicationWindow();

}  // namespace platform::win32
