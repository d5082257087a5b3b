// Message boxes, both sides: the test hook in front of the system's own box.
#include "platform/dialogs.h"

#include <utility>

namespace platform {
namespace {

MessageBoxHook& messageBoxHook() {
    static MessageBoxHook hook;
    return hook;
}

}  // namespace

MessageBoxHook setMessageBoxHook(MessageBoxHook hook) { return std::exchange(messageBoxHook(), std::move(hook)); }

int showMessageBox(const std::string& text, const std::string& caption, uint32_t style, BoxOwner owner) {
    const MessageBoxCall call{text, caption, style, owner};
    if (const MessageBoxHook& hook = messageBoxHook()) return hook(call);
    return showSystemMessageBox(call);
}

}  // namespace platform
