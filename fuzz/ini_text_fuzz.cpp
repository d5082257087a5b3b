// Feeds bytes to the initialisation-file text reader and editor: a file (8-bit or UTF-16LE), then
// a section, a name and a value, separated by 0x01 bytes. A write that the write check allows
// must read back, whether it reported a change or not, and an edit must carry over to the file's
// own encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/ini_encoding.h"
#include "platform/posix/ini_text.h"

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

// The file's bytes after the edit the text took must read as the edited text, in either encoding.
// An 8-bit file whose edit leaves the UTF-16 mark at its start turns into a UTF-16 file, as it
// does for the profile API.
void checkFileAfterEdit(const std::string& bytes, const platform::ini::IniText& text) {
    const std::string after = platform::posix::fileAfterEdit(bytes, text);
    if (platform::posix::isUtf16File(after) != platform::posix::isUtf16File(bytes)) return;
    if (platform::posix::textOfFile(after) != text.text()) std::abort();
}

// The last edit, made on Before, gives the text as it stands.
void checkEdit(const std::string& before, const platform::ini::IniText& text) {
    const platform::ini::IniText::Edit& edit = text.lastEdit();
    if (edit.offset > before.size() || edit.removed > before.size() - edit.offset) std::abort();
    if (std::string(before).replace(edit.offset, edit.removed, edit.inserted) != text.text()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string bytes(nextPart(rest));
    const std::string_view section = nextPart(rest);
    const std::string_view name = nextPart(rest);
    const std::string_view value = nextPart(rest);

    platform::ini::IniText text{platform::posix::textOfFile(bytes)};
    const std::string before = text.text();
    (void)text.readString(section, name, value);
    size_t listed = 1;
    for (const std::string& entry : text.valueNames(section)) listed += entry.size() + 1;
    if (listed > platform::ini::kNamesCapacity) std::abort();

    platform::ini::IniText removed = text;
    if (removed.removeValue(section, name)) {
        checkEdit(before, removed);
        checkFileAfterEdit(bytes, removed);
    } else if (removed.text() != before) {
        std::abort();
    }

    if (platform::ini::canWrite(section, name, value)) {
        const bool hadMark = before.rfind(kUtf8Mark, 0) == 0;
        const bool changed = text.setValue(section, name, value);
        // Both ways: a write that reports a change made exactly its edit, one that reports none
        // left every byte; and either way the value reads back.
        if (changed) {
            checkEdit(before, text);
            checkFileAfterEdit(bytes, text);
        } else if (text.text() != before) {
            std::abort();
        }
        // A first line that starts with the UTF-8 mark turns into a marked file, as it does for
        // the profile API; the name then reads without the mark.
        const bool gotMark = !hadMark && text.text().rfind(kUtf8Mark, 0) == 0;
        if (gotMark) return 0;
        if (text.readString(section, name, "\x02") != readBack(value)) std::abort();
        const std::string written = text.text();
        if (text.setValue(section, name, value)) std::abort();  // the value is there already
        if (text.text() != written) std::abort();
    }
    return 0;
}
