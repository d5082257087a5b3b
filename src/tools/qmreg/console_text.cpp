// Console text: ANSI as stored, or UTF-8 when the locale's character set is UTF-8.
#include <cctype>
#include <cstdlib>

#include "regfile/registry_file_text.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

bool consoleIsUtf8() {
    // The first of these that is set and not empty names the locale, as setlocale() chooses.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view locale(value);
        const size_t dot = locale.find('.');
        if (dot == std::string_view::npos) return false;
        const std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
        std::string plain;
        for (char c : codeset)
            if (c != '-') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return plain == "utf8";
    }
    return false;
}

std::string toConsole(std::string_view ansi) {
    return consoleIsUtf8() ? regfile::utf8FromAnsi(ansi) : std::string(ansi);
}

std::string fromConsole(std::string_view text) {
    return consoleIsUtf8() ? regfile::ansiFromUtf8(text) : std::string(text);
}

}  // namespace qmreg
