// Windows side of running the program: a child process whose message boxes are found among the
// top-level windows, read and answered with OK.
#include <windows.h>

#include "import/program_run.h"
#include "platform/files.h"

namespace {

// The dialog class of a message box, and the control that holds its text.
constexpr char kDialogClass[] = "#32770";
constexpr int kTextControl = 0xFFFF;
constexpr DWORD kPollMilliseconds = 100;
constexpr int kMostPolls = 600;

struct BoxSearch {
    DWORD processId;
    HWND box;
};

BOOL CALLBACK findBox(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<BoxSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // A box is shown once its text is in place.
    if (owner != search.processId || lstrcmpA(className, kDialogClass) != 0 || !IsWindowVisible(window)) return TRUE;
    search.box = window;
    return FALSE;
}

std::string windowText(HWND window) {
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string withLineBreaks(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
    return result;
}

}  // namespace

ProgramRun runProgram(const std::string& arguments) {
    const std::string self = platform::programPath();
    const std::string folder = self.substr(0, self.find_last_of('\\') + 1);
    std::string commandLine = "\"" + folder + "RegisterQuillmark.exe\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return run;
    int polls = 0;
    while (WaitForSingleObject(process.hProcess, kPollMilliseconds) == WAIT_TIMEOUT) {
        if (++polls > kMostPolls) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
        BoxSearch search{process.dwProcessId, nullptr};
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (!search.box) continue;
        const HWND text = GetDlgItem(search.box, kTextControl);
        run.boxes += windowText(search.box) + "\n" + withLineBreaks(text ? windowText(text) : "") + "\n[OK]\n\n";
        PostMessageA(search.box, WM_COMMAND, IDOK, 0);
        // The same box is read once: the next poll waits until it has gone.
        while (IsWindow(search.box) && ++polls <= kMostPolls) Sleep(kPollMilliseconds);
    }
    DWORD exitCode = 0;
    if (polls <= kMostPolls && GetExitCodeProcess(process.hProcess, &exitCode))
        run.exitCode = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

bool xmlServiceIsOurs() { return false; }
