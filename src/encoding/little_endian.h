// Little-endian numbers in bytes: the order of registry DWORDs and of every field of a PE file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace encoding {

// The number the bytes hold, lowest byte first; a short run counts its missing high bytes as
// zero. Only the first eight bytes are read.
constexpr uint64_t littleEndianValue(std::string_view bytes) {
    uint64_t number = 0;
    for (size_t i = bytes.size() < 8 ? bytes.size() : 8; i-- > 0;)
        number = number << 8 | static_cast<unsigned char>(bytes[i]);
    return number;
}

// The 16- and 32-bit numbers at bytes, which the caller has checked hold two or four bytes.
constexpr uint16_t littleEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
constexpr uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Appends the count lowest bytes of value, lowest first.
// The bytes go in with one append: this runs for every number value an import writes.
inline void appendLittleEndian(std::string& bytes, uint64_t value, size_t count) {
    char low[8];
    const size_t stored = count < 8 ? count : 8;
    for (size_t i = 0; i < stored; ++i) low[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    bytes.append(low, stored);
    if (count > stored) bytes.append(count - stored, '\0');
}

}  // namespace encoding
