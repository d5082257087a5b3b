// Modal message boxes. Windows: MessageBoxA. POSIX: written to standard error (caption line, text,
// a line naming the buttons, an empty line); an answer is read only when standard input is a
// terminal, otherwise the box returns OK (or No) at once.
// Tests install a hook that records each box and answers it instead of the system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbYesNo = 0x4;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbSetForeground = 0x10000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Who owns a box: nobody, the application's hidden window, or whichever window is in the
// foreground when the box is shown.
enum class BoxOwner { None, ApplicationWindow, ForegroundWindow };

struct MessageBoxCall {
    std::string text;
    std::string caption;
    uint32_t style = 0;
    BoxOwner owner = BoxOwner::None;
};

// Shows a box and blocks until it is answered; returns kIdOk, kIdYes or kIdNo.
int showMessageBox(const std::string& text, const std::string& caption, uint32_t style, BoxOwner owner);

// While a hook is set, every box goes to it instead of the system. Returns the previous hook.
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

// The system's own box, without the hook. Each side of the seam implements it.
int showSystemMessageBox(const MessageBoxCall& call);

}  // namespace platform
