// Letter case in the ANSI code page, and ANSI text as UTF-8. Windows: CharUpperBuffA of the
// user's locale and the ANSI code page's own table. POSIX: windows-1252. Upper-casing keeps every
// character's position and the text's length.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string ansiUpperCase(std::string text);

// The text in UTF-8; nothing when a byte (or byte sequence) has no character in the code page.
std::optional<std::string> ansiToUtf8(std::string_view text);

}  // namespace platform
