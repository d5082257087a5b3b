// The argument split shared by both sides, so that POSIX splits its joined argv exactly as the
// Windows program splits GetCommandLineA.
#include "platform/command_line.h"

namespace platform {
namespace {

bool isSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = commandLine.size();
    while (i < n) {
        while (i < n && isSeparator(commandLine[i])) ++i;
        if (i == n) break;
        std::string argument;
        bool quoted = false;
        for (; i < n && (quoted || !isSeparator(commandLine[i])); ++i) {
            if (commandLine[i] == '"')
                quoted = !quoted;
            else
                argument += commandLine[i];
        }
        // A pair of quotes with nothing inside is no argument at all.
        if (!argument.empty()) arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace platform
