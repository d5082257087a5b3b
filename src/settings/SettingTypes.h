// The value types of the catalogue's fields that are more than a number, a flag or a text: colour
// values, the fixed-capacity short text and the two file lists.
#pragma once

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
    ShortText(std::string_view Value) : text_(Value.substr(0, Capacity)) {}
    ShortText& operator=(std::string_view Value) {
        text_ = Value.substr(0, Capacity);
        return *this;
    }

    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// The editor's open files, in order; saved as the "Files" list.
using TFileList = std::vector<std::string>;
// File names the product keeps while it runs; never saved.
using TFileNames = std::vector<std::string>;
