// POSIX side of ANSI text: windows-1252, with the upper-case pairs Windows itself uses.
#include "platform/ansi_text.h"

#include "encoding/windows_1252.h"

namespace platform {
namespace {

unsigned char upperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe ligature
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

}  // namespace

std::string ansiUpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(upperCase1252(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> ansiToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    encoding::appendWindows1252AsUtf8(out, text);
    return out;
}

}  // namespace platform
