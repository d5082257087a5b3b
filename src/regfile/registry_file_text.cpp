// The REGEDIT text format's character sets: Unicode to windows-1252 and back.
#include "regfile/registry_file_text.h"

#include <cstdint>

#include "encoding/little_endian.h"
#include "encoding/windows_1252.h"

namespace regfile {

std::string utf16FromAnsi(std::string_view ansi) {
    std::string bytes;
    bytes.reserve(ansi.size() * 2);
    for (char c : ansi) {
        encoding::appendLittleEndian(bytes, encoding::windows1252Character(c), 2);  // all in the basic plane
    }
    return bytes;
}

std::string utf8FromAnsi(std::string_view ansi) {
    std::string text;
    text.reserve(ansi.size());
    encoding::appendWindows1252AsUtf8(text, ansi);
    return text;
}

std::string ansiFromUtf16(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 2 + 1);
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) { return static_cast<uint32_t>(encoding::littleEndianValue(bytes.substr(2 * i, 2))); };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t first = unit(i);
        if (first >= 0xD800 && first <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            ++i;  // a pair: some character beyond the ANSI range
            text += '?';
        } else {
            text += encoding::windows1252Byte(first);  // an unpaired surrogate has no byte either
        }
    }
    if (bytes.size() % 2) text += bytes.back();
    return text;
}

std::string ansiFromUtf8(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    encoding::appendUtf8AsWindows1252(text, utf8);
    return text;
}

}  // namespace regfile
