// The REGEDIT text format's character sets, windows-1252 as
// the ANSI code page, UTF-16LE and UTF-8 as the Unicode forms files and consoles use.
#pragma once

#include <string>
#include <string_view>

namespace regfile {

// Unicode text to ANSI; characters without an ANSI form become '?'. An unpaired surrogate or a
// malformed UTF-8 sequence counts as one such character; an odd last byte of UTF-16 is kept.
std::string ansiFromUtf16(std::string_view littleEndian);
std::string ansiFromUtf8(std::string_view utf8);

// ANSI text to Unicode. Every byte has a character (the five bytes windows-1252 leaves free stand
// for the C1 controls of the same number), so these are exact and undone by the two above.
std::string utf16FromAnsi(std::string_view ansi);  // little endian, no byte order mark
std::string utf8FromAnsi(std::string_view ansi);

}  // namespace regfile
