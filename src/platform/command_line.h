// The process command line. Windows: GetCommandLineA. POSIX: argv joined by single blanks, as
// given to the program entry, without added quotes.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::string rawCommandLine();

// POSIX program entry only: remembers argv for rawCommandLine(). Windows ignores it.
void setProgramArguments(int argc, const char* const* argv);

// The usual split: characters up to code 32 separate arguments; double quotes group such
// characters into an argument and are removed from it. The first element is the program path.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

}  // namespace platform
