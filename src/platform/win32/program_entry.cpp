// Windows side: the GUI program's entry runs the program; the command line is read by the
// command-line service itself.
#include <windows.h>

#include "platform/program_entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return platform::runApplication(); }
