// Windows side of the command line: GetCommandLineA as the process received it.
#include <windows.h>

#include "platform/command_line.h"

namespace platform {

void setProgramArguments(int, const char* const*) {}

std::string rawCommandLine() {
    const char* commandLine = GetCommandLineA();
    return commandLine ? commandLine : "";
}

}  // namespace platform
