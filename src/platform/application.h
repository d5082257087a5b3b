// The application object as this program needs it: a hidden application window with a title and
// an extended window style, a hidden main form that receives window messages, and a message loop
// that ends on a quit request. Windows: real windows and a real message loop. POSIX: the same
// observable state kept in memory; a message to the main form is a direct call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::application {

inline constexpr int32_t kWsExToolWindow = 0x80;

// Whether running the application shows its main form; the program never does.
void setShowMainForm(bool show);
bool showMainForm();

// Creates the hidden application window and initialises the component object services for this
// thread (apartment-threaded). Safe to call more than once; later calls do nothing.
void initialize();

void setTitle(const std::string& title);
std::string title();

// The application window's extended style (GWL_EXSTYLE). Both require initialize().
int32_t windowExStyle();
void setWindowExStyle(int32_t style);

// The hidden main form: the handler receives the messages sent to it. An empty handler removes
// the form; messages sent without a form are answered with 0.
using MessageHandler = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;
void setMainForm(MessageHandler handler);
bool hasMainForm();

// Sends a message to the main form and returns once the form has handled it.
intptr_t sendToMainForm(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Posts the quit request; the message loop ends when it meets it.
void terminate();
bool terminated();

// Runs the message loop until the quit request arrives; returns at once when it is already queued.
void run();

}  // namespace platform::application
