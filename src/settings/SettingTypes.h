// The value types of the catalogue's fields that are more than a number, a flag or a text: colour
// values, the fixed-capacity short text and the two file lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A colour value as the product stores it: an RGB value, or a system colour with the high bit set.
using ColourValue = int32_t;

// Text of at most Capacity characters; a longer text is cut when it is assigned, the way the
// product's fixed-size strings have always behaved.
template <size_t Capacity>
class ShortText {
public:
    ShortText() = default;
    ShortText(std::string_view Text) { assign(Text); }  // NOLINT: assigned like a string
    ShortText& operator=(std::string_view Text) {
        assign(Text);
        return *this;
    }

    std::string str() const { return std::string(Chars.data(), Length); }
    size_t size() const { return Length; }
    static constexpr size_t capacity() { return Capacity; }
    bool operator==(const ShortText&) const = default;

private:
    void assign(std::string_view Text) {
        Length = std::min(Text.size(), Capacity);
        std::copy_n(Text.data(), Length, Chars.data());
        std::fill(Chars.begin() + static_cast<std::ptrdiff_t>(Length), Chars.end(), '\0');
    }

    std::array<char, Capacity> Chars{};
    size_t Length = 0;
};

// The editor's open files, in order; saved as the "Files" list.
using TFileList = std::vector<std::string>;
// File names the product keeps while it runs; never saved.
using TFileNames = std::vector<std::string>;
