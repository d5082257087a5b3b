// The REGEDIT text format that Windows' and wine's registry editors read and write: a pure reader
// and writer, the same on both builds. Texts are ANSI (windows-1252) inside.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace regfile {

using platform::registry::Root;

struct RegFileEntry {
    enum class Kind { Key, DeleteKey, Value, DeleteValue };
    Kind kind = Kind::Key;
    size_t line = 0;                               // where the entry starts, from 1
    Root root = Root::CurrentUser;                 // Key, DeleteKey
    std::string path;                              // Key, DeleteKey: below the root, "" for the root itself
    std::string name;                              // Value, DeleteValue: "" for the default value
    uint32_t type = platform::registry::kRegNone;  // Value
    std::string data;                              // Value: the bytes as the A functions see them
};

struct RegFileError {
    size_t line = 0;
    std::string message;
};

// Reads a file: "REGEDIT4" (ANSI), or "Windows Registry Editor Version 5.00" in UTF-16LE
// with its byte order mark or in UTF-8. Characters without an ANSI form become '?', as they do in
// the A functions. Hands each entry to `sink` in file order and stops at the first malformed line,
// whose number and fault it returns; entries before it have been handed over. A value is handed
// over only once its last line has been read. `sink` may stop the reading by answering false.
// A REG_QWORD (hex(b):) that is not 8 bytes is a malformed line.
std::optional<RegFileError> readRegFile(std::string_view bytes, const std::function<bool(const RegFileEntry&)>& sink);

// A last line without a line break may be what is left of a cut file. Read takes it like any other
// line; Refuse makes it a malformed line, checked before anything of it is handed over, for input
// that is not known to end there.
enum class UnterminatedLine { Read, Refuse };
struct RegFileRead {
    std::optional<RegFileError> error;
    size_t unterminatedLine = 0;  // the last line, from 1, when it has no line break; otherwise 0
};
RegFileRead readRegFile(std::string_view bytes, const std::function<bool(const RegFileEntry&)>& sink,
                        UnterminatedLine unterminated);

// The same, reading the input piece by piece as it goes, so that only the line being read (or a
// value folded over several) is held: `source` fills the buffer it is given with up to `size`
// bytes and answers how many, 0 at the end of the input. What it throws passes through, after
// the entries read before. A line or a value over 1 GiB is a malformed line.
using RegFileSource = std::function<size_t(char* buffer, size_t size)>;
RegFileRead readRegFile(const RegFileSource& source, const std::function<bool(const RegFileEntry&)>& sink,
                        UnterminatedLine unterminated);

// The writer: ANSI text with lines ending in "\n", in one of the editors' two forms. REGEDIT4 is
// kept in the ANSI code page; the Unicode form is stored as UTF-16LE (see regFileUnicodeBytes),
// and its hex forms of the string types hold their UTF-16 bytes.
enum class RegFileFormat { Regedit4, Unicode };
inline constexpr char kRegFileHeader[] = "REGEDIT4\n\n";
inline constexpr char kRegFileUnicodeHeader[] = "Windows Registry Editor Version 5.00\n\n";
// "[HKEY_CURRENT_USER\path]\n" (the root alone for an empty path).
std::string regFileKeyLine(Root root, std::string_view path);
// One value, as "name"="text", dword:, hex: or hex(N): with long lists folded the way the
// registry editors fold them. A text goes in quotes only when that keeps its bytes exactly.
std::string regFileValueLines(std::string_view name, uint32_t type, std::string_view data,
                              RegFileFormat format = RegFileFormat::Regedit4);
// The stored bytes of the Unicode form's text: UTF-16LE with "\r\n" line ends. A file starts with
// the byte order mark, which is not part of the result.
inline constexpr std::string_view kRegFileByteOrderMark = "\xff\xfe";
std::string regFileUnicodeBytes(std::string_view text);

// The root's name in REGEDIT text, and back (either letter case); nothing for other roots.
std::string_view regFileRootName(Root root);
std::optional<Root> regFileRoot(std::string_view name);

}  // namespace regfile
