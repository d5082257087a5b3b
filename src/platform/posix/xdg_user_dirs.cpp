// POSIX side: the reader of the XDG user folders file.
#include "platform/posix/xdg_user_dirs.h"

namespace platform::posix {
namespace {

// Recognised only directly after the opening quote, never later in the value.
constexpr std::string_view kHome = "$HOME";

// Only spaces and tabs count as blanks. `at` never passes line.size(), so the substr calls below
// stay in range.
void skipBlanks(std::string_view line, size_t& at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
}

// The folder of one line when it assigns the variable, else nothing.
std::optional<std::string> folderOfLine(std::string_view line, std::string_view variable, const std::string& home) {
    size_t at = 0;
    skipBlanks(line, at);
    // A prefix match alone, but a longer name such as XDG_DESKTOP_DIRX still fails at the '='
    // check.
    if (line.substr(at, variable.size()) != variable) return std::nullopt;
    at += variable.size();
    skipBlanks(line, at);
    if (at >= line.size() || line[at] != '=') return std::nullopt;
    ++at;
    skipBlanks(line, at);
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    ++at;

    std::string folder;
    // With home "/home/u", the value "$HOME/Desk top" yields "/home/u/Desk top", and a bare
    // "$HOME" yields home itself.
    if (line.substr(at, kHome.size()) == kHome) {
        at += kHome.size();
        // "$HOMEX" is no reference to the home folder.
        if (at < line.size() && line[at] != '/' && line[at] != '"') return std::nullopt;
        folder = home;
    } else if (at >= line.size() || line[at] != '/') {
        return std::nullopt;
    }
    // A backslash takes the next byte literally; a backslash at the very end is kept as itself.
    // Text after the closing quote is ignored, and a line without one yields nothing.
    for (; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') return folder;
        if (c == '\\' && at + 1 < line.size()) c = line[++at];
        folder += c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findUserDir(std::string_view fileText, std::string_view variable, const std::string& home) {
    std::optional<std::string> found;
    size_t start = 0;
    // Splits on '\n'. Every matching line overwrites the earlier result, so the last valid
    // assignment is returned.
    while (start < fileText.size()) {
        size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) end = fileText.size();
        if (auto folder = folderOfLine(fileText.substr(start, end - start), variable, home)) found = std::move(folder);
        start = end + 1;
    }
    return found;
}

}  // namespace platform::posix
