// POSIX side: Unicode text in the ANSI code page this side uses, windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// Appends the UTF-8 text converted to windows-1252. A character the code page cannot hold, and
// each byte of a malformed sequence, becomes "?", as Windows' own conversion without best-fit
// mapping does.
void appendUtf8AsWindows1252(std::string& out, std::string_view utf8);

// The character of one windows-1252 byte; every byte has one.
char32_t windows1252Character(char byte);

// The windows-1252 byte of a character; "?" for a character the code page cannot hold.
char windows1252Byte(char32_t c);

}  // namespace platform::posix
