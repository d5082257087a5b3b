// POSIX side: Unicode text (UTF-8) in the ANSI code page this side uses, windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// Appends the UTF-8 text converted to windows-1252. A character the code page cannot hold, and
// each byte of a malformed sequence, becomes "?", as Windows' own conversion without best-fit
// mapping does.
void appendUtf8AsWindows1252(std::string& out, std::string_view utf8);

}  // namespace platform::posix
