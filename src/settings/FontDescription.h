// A font description of the catalogue (name, size, colour, style) and the style number under
// which the catalogue stores a font's style.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "settings/SettingTypes.h"

enum class FontStyle : uint8_t { Bold, Italic, Underline, StrikeOut };

// A set of font styles.
class FontStyles {
public:
    FontStyles() = default;
    FontStyles(std::initializer_list<FontStyle> Styles) {
        for (FontStyle Style : Styles) include(Style);
    }
    void include(FontStyle Style) { bits_ |= bit(Style); }
    bool contains(FontStyle Style) const { return (bits_ & bit(Style)) != 0; }
    bool operator==(const FontStyles&) const = default;

private:
    static uint8_t bit(FontStyle Style) { return static_cast<uint8_t>(1u << static_cast<unsigned>(Style)); }
    uint8_t bits_ = 0;
};

// The stored style number: 1 bold, 2 underline, 4 italic, 8 strikeout. Stored files depend on
// these values, which do not follow the order of FontStyle.
int32_t fontStyleToInt(FontStyles Style);

class FontDescription {
public:
    // The platform's default dialog font in the window-text colour, without style.
    FontDescription();

    const std::string& name() const { return name_; }
    int32_t size() const { return size_; }  // in points
    ColourValue color() const { return color_; }
    FontStyles style() const { return style_; }

    void setName(std::string Value) { name_ = std::move(Value); }
    void setSize(int32_t Value) { size_ = Value; }
    void setColor(ColourValue Value) { color_ = Value; }
    void setStyle(FontStyles Value) { style_ = Value; }

private:
    std::string name_;
    int32_t size_;
    ColourValue color_;
    FontStyles style_;
};
