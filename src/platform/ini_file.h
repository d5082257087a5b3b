// The initialisation-file service: one object per file, reading and writing "name=value" entries
// in "[section]"s. Windows: the profile API (GetPrivateProfileStringA, WritePrivateProfileStringA).
// POSIX: our own implementation of the same rules (posix/ini_text.h) on the Z: view.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {
namespace ini {

// A value read is cut to this many characters (the profile API's buffer of 2048, less its NUL).
inline constexpr size_t kMaxValueLength = 2047;
// A listing of value names fills at most this many characters, each name with its NUL and the
// list with one more (the profile API's buffer).
inline constexpr size_t kNamesCapacity = 16384;

// Whether a write can be stored without changing the meaning of the file: no line break or NUL
// anywhere, no "=" in the name and no "[" at its start (the line would turn into an entry of
// another name or into a section header), no "]" in the section name.
inline bool canWrite(std::string_view section, std::string_view name, std::string_view value) {
    constexpr std::string_view kLineBreaking("\r\n\0", 3);
    for (std::string_view text : {section, name, value})
        if (text.find_first_of(kLineBreaking) != std::string_view::npos) return false;
    if (name.find('=') != std::string_view::npos) return false;
    const size_t first = name.find_first_not_of("\t\n\v\f\r\x1A ");
    if (first != std::string_view::npos && name[first] == '[') return false;
    return section.find(']') == std::string_view::npos;
}
}  // namespace ini

class IniFile {
public:
    // Names the file; nothing is read or created until the first call. A missing file reads as
    // a file without sections; the first write creates it (never its folder).
    explicit IniFile(std::string fileName);
    // Releases the object and writes nothing: data not yet written out by flush() stays with
    // the system's own cache (Windows) or was already written (POSIX).
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& fileName() const { return fileName_; }

    // The value of Name in Section, at most ini::kMaxValueLength characters, without the
    // quotes around it; Default (without its trailing blanks) when there is no such value or
    // the file cannot be read. Section and Name are matched without regard to letter case.
    std::string readString(const std::string& section, const std::string& name, const std::string& defaultValue) const;

    // The names of the values in Section, in file order (at most ini::kNamesCapacity characters
    // of names). Empty when the section or the file is missing.
    std::vector<std::string> valueNames(const std::string& section) const;

    // Writes Name=Value in Section, creating the file and the section when missing. The file is
    // written before the call returns. A text with a line break or a NUL, a name with "=" or
    // starting with "[", or a section name with "]" is refused (kErrorInvalidParameter) and the
    // file stays as it was. A file that starts with the UTF-16LE byte-order mark is read and
    // written in UTF-16LE and keeps its mark. On POSIX only the line of the value changes, and the
    // file is replaced through a temporary file in its folder, so that it is never half written;
    // the write holds a lock on the file from reading it to replacing it, so that writes of other
    // processes are never lost, and fails with kErrorSharingViolation when another process has
    // held the file for 10 seconds.
    [[nodiscard]] Status writeString(const std::string& section, const std::string& name, const std::string& value);

    // Removes Name from Section, as writeString() changes the file; success when there was
    // nothing to remove.
    [[nodiscard]] Status deleteValue(const std::string& section, const std::string& name);

    // Has the system write out what it keeps of this file. Nothing is reported: Windows' flush
    // call has no result to examine.
    void flush();

private:
    struct Cache;  // what one side keeps between calls
    std::string fileName_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace platform
