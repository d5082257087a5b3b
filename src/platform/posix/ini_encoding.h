// POSIX side: the encodings an initialisation file may be kept in. A file that starts with the
// UTF-16LE byte-order mark is UTF-16LE throughout, as the profile API reads and writes it; any
// other file is 8-bit text in the ANSI code page. The rules work on 8-bit text either way.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/ini_text.h"

namespace platform::posix {

// Whether the file's bytes are UTF-16LE text: they start with FF FE.
bool isUtf16File(std::string_view bytes);

// The 8-bit text the rules read from the file's bytes: the bytes themselves, or for a UTF-16 file
// one windows-1252 byte for each UTF-16 unit after the mark ("?" for a unit the code page lacks),
// so that an offset in the text is the number of a unit. A last odd byte is left out.
std::string textOfFile(std::string_view bytes);

// The file's bytes after the last edit of Text, which was made on textOfFile(Bytes): an 8-bit
// file is the edited text itself; a UTF-16 file takes the edit unit for unit and keeps its mark,
// every other unit as it was and a last odd byte.
std::string fileAfterEdit(std::string_view bytes, const ini::IniText& text);

}  // namespace platform::posix
