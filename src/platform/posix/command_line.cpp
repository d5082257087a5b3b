// POSIX side of the command line: argv as the program entry received it, joined by single blanks.
#include "platform/command_line.h"

namespace platform {
namespace {

std::string& storedCommandLine() {
    static std::string commandLine;
    return commandLine;
}

}  // namespace

void setProgramArguments(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) joined += ' ';
        joined += argv[i];
    }
    storedCommandLine() = std::move(joined);
}

std::string rawCommandLine() { return storedCommandLine(); }

}  // namespace platform
