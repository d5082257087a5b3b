// Windows side of message boxes: MessageBoxA, owned by the application window when asked.
#include <windows.h>

#include "platform/dialogs.h"
#include "platform/win32/window_handles.h"

namespace platform {

int showSystemMessageBox(const MessageBoxCall& call) {
    const HWND owner = call.owner == BoxOwner::ApplicationWindow ? win32::applicationWindow() : nullptr;
    return MessageBoxA(owner, call.text.c_str(), call.caption.c_str(), call.style);
}

}  // namespace platform
