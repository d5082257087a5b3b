// Writing REGEDIT text in both forms, and the root names both directions share.
#include <cctype>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "regfile/registry_file.h"
#include "regfile/registry_file_text.h"

namespace regfile {

using namespace platform::registry;

namespace {

// These names are written exactly as they stand, and regFileRoot compares against them after
// upper-casing its input, so they must stay in upper case.
constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";
constexpr char kLocalMachine[] = "HKEY_LOCAL_MACHINE";
// The registry editors fold hex lists so that no line passes 80 characters.
constexpr size_t kFoldColumn = 76;

// Only backslash, double quote, line feed and carriage return get escapes, the same four the
// reader's quoted text undoes. Every other byte, a zero included, is copied as it is.
std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': result += "\\\\"; break;
            case '"': result += "\\\""; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            default: result += c;
        }
    }
    return result + "\"";
}

// Text that reads back byte for byte from its quoted form: one final zero, no other, and no line
// breaks (which only some editors read back from their escapes).
bool quotable(std::string_view data) {
    // For example, "ab\0" passes. "a\0b\0" fails because its first zero is at 1, not 3. An empty
    // text fails, and so does any text with \r or \n.
    return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1 &&
           data.find_first_of("\r\n") == std::string_view::npos;
}

// `line` arrives holding the text before the list, such as `"x"=hex:`. Bytes go in as lower-case
// pairs. After a comma, once the line has reached 76 characters, it is closed with a backslash and
// the next one starts with two spaces. No comma follows the last byte, so nothing folds after it.
// Empty data gives the head alone, which the reader takes as an empty list.
std::string hexList(std::string line, std::string_view data) {
    std::string result;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        line += encoding::hexDigit(byte >> 4, encoding::HexLetters::Lower);
        line += encoding::hexDigit(byte, encoding::HexLetters::Lower);
        if (i + 1 == data.size()) break;
        line += ',';
        if (line.size() >= kFoldColumn) {
            result += line + "\\\n";
            line = "  ";
        }
    }
    return result + line + "\n";
}

}  // namespace

// LocalMachine gets its own name, and every other Root value gets the current-user name.
std::string_view regFileRootName(Root root) { return root == Root::LocalMachine ? kLocalMachine : kCurrentUser; }

// The length must match and each byte is upper-cased before comparing. So "hkey_local_machine" is
// found, but "HKLM" gives nothing.
std::optional<Root> regFileRoot(std::string_view name) {
    auto same = [&](std::string_view known) {
        if (name.size() != known.size()) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(name[i])) != known[i]) return false;
        return true;
    };
    if (same(kCurrentUser)) return Root::CurrentUser;
    if (same(kLocalMachine)) return Root::LocalMachine;
    return std::nullopt;
}

// The path goes in as given, with no check or escaping. An empty path gives
// "[HKEY_CURRENT_USER]\n" or "[HKEY_LOCAL_MACHINE]\n".
std::string regFileKeyLine(Root root, std::string_view path) {
    std::string line = "[";
    line += regFileRootName(root);
    if (!path.empty()) {
        line += '\\';
        line += path;
    }
    return line += "]\n";
}

std::string regFileValueLines(std::string_view name, uint32_t type, std::string_view data, RegFileFormat format) {
    // An empty name is the default value, written as @.
    const std::string head = (name.empty() ? std::string("@") : quoted(name)) + "=";
    // The final zero is left out of the quotes because the reader appends one to every quoted
    // text.
    if (type == kRegSz && quotable(data)) return head + quoted(data.substr(0, data.size() - 1)) + "\n";
    // Only exactly 4 bytes make a dword line, with eight padded digits. Bytes 01 00 00 00 give
    // dword:00000001. Any other size falls through to hex(4):.
    if (type == kRegDword && data.size() == 4) {
        return head +
               "dword:" + encoding::hexNumber(encoding::littleEndianValue(data), encoding::HexLetters::Lower, 8) + "\n";
    }
    if (type == kRegBinary) return hexList(head + "hex:", data);
    // Anything not written above lands here: other types, a REG_SZ that would not read back
    // exactly, and a DWORD of the wrong size. The type number goes in as hex.
    const std::string list = head + "hex(" + encoding::hexNumber(type, encoding::HexLetters::Lower) + "):";
    // In the Unicode form the string types are stored as UTF-16LE, which the reader turns back
    // with ansiFromUtf16. REG_BINARY has already gone out unchanged.
    if (format == RegFileFormat::Unicode && (type == kRegSz || type == kRegExpandSz || type == kRegMultiSz))
        return hexList(list, utf16FromAnsi(data));
    return hexList(list, data);
}

// A carriage return goes before each line feed, then each byte becomes one UTF-16LE code unit. For
// example, "A\n" becomes 41 00 0d 00 0a 00.
std::string regFileUnicodeBytes(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return utf16FromAnsi(lines);
}

}  // namespace regfile
