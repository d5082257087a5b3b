// POSIX side: initialisation-file text kept in UTF-16LE or in 8 bits.
#include "platform/posix/ini_encoding.h"

#include "encoding/little_endian.h"
#include "encoding/windows_1252.h"

namespace platform::posix {
namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

}  // namespace

bool isUtf16File(std::string_view bytes) { return bytes.substr(0, kUtf16Mark.size()) == kUtf16Mark; }

std::string textOfFile(std::string_view bytes) {
    if (!isUtf16File(bytes)) return std::string(bytes);
    bytes.remove_prefix(kUtf16Mark.size());
    std::string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(encoding::littleEndianValue(bytes.substr(i, 2)));
        // One byte for each unit, as Windows' conversion gives it: the look-alike of a character
        // the code page lacks ("a" for U+0101), else "?".
        text += encoding::windows1252ByteOrBestFit(unit);
    }
    return text;
}

std::string fileAfterEdit(std::string_view bytes, const ini::IniText& text) {
    if (!isUtf16File(bytes)) return text.text();
    const ini::IniText::Edit& edit = text.lastEdit();
    const size_t begin = kUtf16Mark.size() + 2 * edit.offset;
    const size_t end = begin + 2 * edit.removed;
    std::string result(bytes.substr(0, begin));
    result.reserve(bytes.size() + 2 * edit.inserted.size());
    for (const char byte : edit.inserted) {
        encoding::appendLittleEndian(result, encoding::windows1252Character(byte), 2);
    }
    result.append(bytes.substr(end));
    return result;
}

}  // namespace platform::posix
