// Windows side of message boxes: MessageBoxA, owned by the application window when asked.
#include <windows.h>

#include "platform/dialogs.h"
#include "platform/win32/window_handles.h"

namespace platform {

int showSystemMessageBox(const MessageBoxCall& call) {
    HWND owner = nullptr;
    if (call.owner == BoxOwner::ApplicationWindow) owner = win32::applicationWindow();
    if (call.owner == BoxOwner::ForegroundWindow) owner = GetForegroundWindow();
    return MessageBoxA(owner, call.text.c_str(), call.caption.c_str(), call.style);
}

}  // namespace platform
