// windows-1252, the ANSI code page of the POSIX side and of the REGEDIT text format, and Unicode
// (UTF-8 and single characters), both ways: the one table of the code page.
#pragma once

#include <string>
#include <string_view>

namespace encoding {

// Appends the UTF-8 text converted to windows-1252. A character the code page cannot hold, and
// each byte of a malformed sequence, becomes "?", as Windows' own conversion without best-fit
// mapping does.
void appendUtf8AsWindows1252(std::string& out, std::string_view utf8);

// Appends the windows-1252 text as UTF-8. Every byte has a character: the five bytes the code page
// leaves unassigned stand for the control characters of the same number, as in Windows' table.
void appendWindows1252AsUtf8(std::string& out, std::string_view text);

// The character of one windows-1252 byte; every byte has one.
char32_t windows1252Character(char byte);

// The windows-1252 byte of a character; "?" for a character the code page cannot hold.
char windows1252Byte(char32_t c);

// The byte Windows' default conversion to code page 1252 gives a UTF-16 unit: the code page's own
// byte, else the best-fit look-alike (windows_1252_best_fit.h), else "?".
char windows1252ByteOrBestFit(char16_t unit);

}  // namespace encoding
