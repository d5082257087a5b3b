// windows-1252 and Unicode (UTF-8 and single characters), both ways.
#include "encoding/windows_1252.h"

#include <array>
#include <cstdint>

#include "encoding/windows_1252_best_fit.h"

namespace encoding {
namespace {

// The characters of the bytes 0x80 to 0x9F; the five bytes without a character of their own stand
// for the control characters of the same number, as in Windows' table.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kUnmappable = '?';

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t windows1252Character(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    // Only 0x80 to 0x9F go through the table; every other byte is its own code point, so 0xE9
    // gives U+00E9.
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b};
}

char windows1252Byte(char32_t c) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Everything else is searched
    // for in the 32-entry table: U+0081 gives 0x81, while U+0080 is not in it and gives "?".
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return kUnmappable;
}

char windows1252ByteOrBestFit(char16_t unit) {
    const char byte = windows1252Byte(unit);
    // A "?" result counts as unmappable only when the unit is not "?" itself. Only then is the
    // best-fit table asked, and a unit without a best fit still ends as "?".
    if (byte != kUnmappable || unit == U'?') return byte;
    return static_cast<char>(windows1252BestFit(unit).value_or(kUnmappable));
}

void appendUtf8AsWindows1252(std::string& out, std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        // ASCII is copied a whole run at a time with one append.
        if (lead < 0x80) {
            const auto* run = p;
            while (p < end && *p < 0x80) ++p;
            out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            continue;
        }
        size_t length;
        char32_t c;
        char32_t minimum;
        // The lead byte sets the sequence length, its payload bits and the smallest code point
        // that length may carry, so an overlong form such as C0 80 (value 0, below 0x80) is
        // refused.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            out += kUnmappable;
            ++p;
            continue;
        }
        size_t i = 1;
        // Stops at the input's end or at the first byte that is not a continuation; in either case
        // i stays below length.
        for (; i < length && p + i < end && isContinuation(p[i]); ++i) c = (c << 6) | (p[i] & 0x3F);
        if (i < length || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += kUnmappable;
            ++p;
            continue;
        }
        out += windows1252Byte(c);
        p += length;
    }
}

void appendWindows1252AsUtf8(std::string& out, std::string_view text) {
    for (const char byte : text) {
        const char32_t c = windows1252Character(byte);
        // Every table character is below U+10000, so three UTF-8 bytes suffice: 0x80 gives U+20AC,
        // written as E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace encoding
