// Letter case in the ANSI code page. Windows: CharUpperBuffA of the user's locale. POSIX:
// windows-1252. Upper-casing keeps every character's position and the text's length.
#pragma once

#include <string>

namespace platform {

std::string ansiUpperCase(std::string text);

}  // namespace platform
