// POSIX side of the application object: no windows, the same observable state in memory.
#include "platform/application.h"

#include <utility>

namespace platform::application {
namespace {

struct State {
    bool showMainForm = true;
    bool initialized = false;
    std::string title;
    int32_t exStyle = 0;
    MessageHandler mainForm;
    bool quitRequested = false;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

void setShowMainForm(bool show) { state().showMainForm = show; }
bool showMainForm() { return state().showMainForm; }

void initialize() { state().initialized = true; }

void setTitle(const std::string& title) { state().title = title; }
std::string title() { return state().title; }

int32_t windowExStyle() { return state().exStyle; }
void setWindowExStyle(int32_t style) { state().exStyle = style; }

void setMainForm(MessageHandler handler) { state().mainForm = std::move(handler); }
bool hasMainForm() { return static_cast<bool>(state().mainForm); }

intptr_t sendToMainForm(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A copy, so that the handler may replace the form while it runs.
    const MessageHandler handler = state().mainForm;
    return handler ? handler(message, wParam, lParam) : 0;
}

void terminate() { state().quitRequested = true; }
bool terminated() { return state().quitRequested; }

// Nothing else can arrive here: the loop only waits for the quit request, which in this
// single-threaded program is always already posted when the loop starts.
void run() { state().quitRequested = false; }

}  // namespace platform::application
