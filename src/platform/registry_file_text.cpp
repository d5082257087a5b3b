// The REGEDIT text format's character sets: Unicode to windows-1252 and back.
#include "platform/registry_file_text.h"

#include <cstdint>

namespace platform::registry {
namespace {

// windows-1252 bytes 0x80 to 0x9F; the five bytes without a character stand for the C1 control
// of the same number, as Windows maps them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points below 0x80 and from 0xA0 to 0xFF are the same number in windows-1252, so U+00E9
// becomes byte 0xE9 directly; only 0x80 to 0x9F needs the table, searched for the byte whose entry
// matches, and anything else, including every code point above U+FFFF, becomes '?'.
char ansiOf(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
    return '?';
}

// The inverse of ansiOf: only bytes 0x80 to 0x9F go through the table, so every result stays below
// 0x10000.
uint32_t codePointOf(char ansi) {
    const auto byte = static_cast<unsigned char>(ansi);
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

}  // namespace

// Produces little-endian UTF-16 with no terminator, exactly two bytes per input byte; 'A' gives
// 0x41 0x00.
std::string utf16FromAnsi(std::string_view ansi) {
    std::string bytes;
    bytes.reserve(ansi.size() * 2);
    for (char c : ansi) {
        const uint32_t unit = codePointOf(c);  // all in the basic plane
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Because codePointOf never exceeds U+FFFF, one to three UTF-8 bytes always suffice and no
// four-byte branch is needed.
std::string utf8FromAnsi(std::string_view ansi) {
    std::string text;
    text.reserve(ansi.size());
    for (char c : ansi) {
        const uint32_t codePoint = codePointOf(c);
        if (codePoint < 0x80) {
            text += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            // For byte 0xE9 (U+00E9): 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving
            // 0xA9.
            text += static_cast<char>(0xC0 | (codePoint >> 6));
            text += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (codePoint >> 12));
            text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return text;
}

std::string ansiFromUtf16(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 2 + 1);
    // An odd final byte is not part of any unit; it is copied through unchanged at the end.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t first = unit(i);
        // A high surrogate followed by a low one is a character past U+FFFF, which windows-1252
        // cannot hold, so the pair yields a single '?'; a lone surrogate is turned into U+FFFD,
        // which ansiOf also maps to '?'.
        if (first >= 0xD800 && first <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            ++i;  // a pair: some character beyond the ANSI range
            text += '?';
        } else {
            text += ansiOf(first >= 0xD800 && first <= 0xDFFF ? 0xFFFD : first);
        }
    }
    if (bytes.size() % 2) text += bytes.back();
    return text;
}

std::string ansiFromUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // A lead of 0x80 to 0xC1 or above 0xF4 gets length 0 and is malformed at once; 0xC0 and
        // 0xC1 could only start overlong two-byte forms.
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        uint32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are malformed.
        static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid &&
            (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            valid = false;
        text += valid ? ansiOf(codePoint) : '?';
        i += valid ? length : 1;
    }
    return text;
}

}  // namespace platform::registry
