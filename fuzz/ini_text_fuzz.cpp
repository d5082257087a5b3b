// Feeds bytes to the initialisation-file text reader and editor: a file, then a section, a name
// and a value, separated by 0x01 bytes. A write that the write check allows must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_text.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isBlank(char c) { return (c >= '\t' && c <= '\r') || c == '\x1A' || c == ' '; }

// What reading gives back for a value that was written.
std::string readBack(std::string_view value) {
    while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, platform::ini::kMaxValueLength));
}

std::string_view nextPart(std::string_view& rest) {
    const size_t separator = rest.find('\x01');
    const std::string_view part = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view file = nextPart(rest);
    const std::string_view section = nextPart(rest);
    const std::string_view name = nextPart(rest);
    const std::string_view value = nextPart(rest);

    platform::ini::IniText text{std::string(file)};
    (void)text.readString(section, name, value);
    size_t listed = 1;
    for (const std::string& entry : text.valueNames(section)) listed += entry.size() + 1;
    if (listed > platform::ini::kNamesCapacity) std::abort();

    platform::ini::IniText removed = text;
    (void)removed.removeValue(section, name);

    if (platform::ini::canWrite(section, name, value)) {
        const bool hadMark = text.text().rfind(kUtf8Mark, 0) == 0;
        const bool changed = text.setValue(section, name, value);
        // A first line that starts with the UTF-8 mark turns into a marked file, as it does for
        // the profile API; the name then reads without the mark.
        const bool gotMark = !hadMark && text.text().rfind(kUtf8Mark, 0) == 0;
        if (gotMark) return 0;
        // A value that already stands there (a NUL in the file may end it before its trailing
        // blanks) is left untouched, so it reads back as it stands, blanks and all.
        if (changed && text.readString(section, name, "\x02") != readBack(value)) std::abort();
        if (text.setValue(section, name, value)) std::abort();  // the value is there already
    }
    return 0;
}
