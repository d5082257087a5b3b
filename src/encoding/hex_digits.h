// Hexadecimal digits, as every reader of stored or exchanged bytes decodes them and every writer
// spells them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace encoding {

// The value of one hexadecimal digit of either letter case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Which letters a written digit above 9 takes.
enum class HexLetters : uint8_t { Upper, Lower };

// The digit for the low four bits of value.
constexpr char hexDigit(unsigned value, HexLetters letters) {
    return (letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 15];
}

// Appends two digits for each byte, the high nibble first.
inline void appendHexBytes(std::string& text, std::string_view bytes, HexLetters letters) {
    const size_t start = text.size();
    text.resize(start + 2 * bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[start + 2 * i] = hexDigit(byte >> 4, letters);
        text[start + 2 * i + 1] = hexDigit(byte, letters);
    }
}

inline std::string hexBytes(std::string_view bytes, HexLetters letters) {
    std::string text;
    appendHexBytes(text, bytes, letters);
    return text;
}

// The number's digits without leading zeros, padded with zeros to at least minDigits.
inline std::string hexNumber(uint64_t number, HexLetters letters, size_t minDigits = 1) {
    char digits[16];
    size_t count = 0;
    do {
        digits[sizeof digits - 1 - count++] = hexDigit(static_cast<unsigned>(number & 15), letters);
        number >>= 4;
    } while (number != 0);
    std::string text(minDigits > count ? minDigits - count : 0, '0');
    text.append(digits + sizeof digits - count, count);
    return text;
}

}  // namespace encoding
