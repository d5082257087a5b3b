// POSIX side: reading the XDG user folders file (user-dirs.dirs), a shell-like list of lines
// XDG_<NAME>_DIR="$HOME/<folder>" or XDG_<NAME>_DIR="/<absolute folder>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The host folder the file gives for one variable (for example "XDG_DESKTOP_DIR"), with "$HOME"
// replaced by home; the last valid line for it wins. Lines of another form, relative folders and
// unterminated quotes are ignored, as the format's own reader ignores them.
std::optional<std::string> findUserDir(std::string_view fileText, std::string_view variable, const std::string& home);

}  // namespace platform::posix
