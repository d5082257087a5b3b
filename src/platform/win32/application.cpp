// Windows side of the application object: a hidden application window, a hidden main form
// window whose procedure calls the form's handler, and the thread's message loop.
#include "platform/application.h"

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace platform::application {
namespace {

constexpr char kApplicationClass[] = "RegisterQuillmarkApplication";
constexpr char kMainFormClass[] = "RegisterQuillmarkMainForm";

struct State {
    bool showMainForm = true;
    HWND applicationWindow = nullptr;
    HWND mainFormWindow = nullptr;
    MessageHandler mainForm;
    bool quitRequested = false;
};

// One state per process, created on first use; every function here reaches it through this call.
State& state() {
    static State instance;
    return instance;
}

LRESULT CALLBACK mainFormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only user-defined messages, WM_USER and above, go to the form's handler; with no handler
    // they answer 0, and system messages get default processing.
    if (message >= WM_USER) {
        const MessageHandler handler = state().mainForm;
        if (handler) return handler(message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A zero-size WS_POPUP window that is never shown; it exists only to own other windows and receive
// messages.
HWND createHiddenWindow(const char* className, WNDPROC procedure, HWND owner) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);  // fails harmlessly when the class is already registered
    return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Created on first use, owned by the application window, which callers of this function must have
// created through initialize.
HWND mainFormWindow() {
    State& s = state();
    if (!s.mainFormWindow)
        s.mainFormWindow = createHiddenWindow(kMainFormClass, mainFormProcedure, s.applicationWindow);
    return s.mainFormWindow;
}

}  // namespace

void setShowMainForm(bool show) { state().showMainForm = show; }
bool showMainForm() { return state().showMainForm; }

void initialize() {
    State& s = state();
    // The application window doubles as the flag that initialization already ran, so repeated
    // calls do nothing.
    if (s.applicationWindow) return;
    // The XML document service needs the component object services on this thread.
    const HRESULT comResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)comResult;  // S_FALSE or a mode change simply means somebody initialised it first
    s.applicationWindow = createHiddenWindow(kApplicationClass, DefWindowProcA, nullptr);
}

void setTitle(const std::string& title) {
    initialize();
    SetWindowTextA(state().applicationWindow, title.c_str());
}

std::string title() {
    initialize();
    char buffer[1024] = {};
    const int length = GetWindowTextA(state().applicationWindow, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

int32_t windowExStyle() {
    initialize();
    return static_cast<int32_t>(GetWindowLongA(state().applicationWindow, GWL_EXSTYLE));
}

void setWindowExStyle(int32_t style) {
    initialize();
    SetWindowLongA(state().applicationWindow, GWL_EXSTYLE, style);
}

void setMainForm(MessageHandler handler) { state().mainForm = std::move(handler); }
bool hasMainForm() { return static_cast<bool>(state().mainForm); }

intptr_t sendToMainForm(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    initialize();
    // Without a handler no message is sent, so the form window is never created needlessly.
    if (!state().mainForm) return 0;
    // SendMessageA runs mainFormProcedure synchronously on this thread and returns the handler's
    // result.
    return SendMessageA(mainFormWindow(), message, wParam, lParam);
}

void terminate() {
    state().quitRequested = true;
    PostQuitMessage(0);
}

bool terminated() { return state().quitRequested; }

void run() {
    MSG message;
    // GetMessageA gives 0 on WM_QUIT, as posted by terminate, and -1 on failure; both end the
    // loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Cleared after the loop ends, so terminated reports true only while a requested quit is being
    // processed and a later run can loop again.
    state().quitRequested = false;
}

}  // namespace platform::application

namespace platform::win32 {

HWND applicationWindow() {
    application::initialize();
    return application::state().applicationWindow;
}

}  // namespace platform::win32
