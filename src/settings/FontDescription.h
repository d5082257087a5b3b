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
    void include(FontStyle Style) { Bits |= bit(Style); }
    bool contains(FontStyle Style) const { return (Bits & bit(Style)) != 0; }
    bool operator==(const FontStyles&) const = default;

private:
    static uint8_t bit(FontStyle Style) { return static_cast<uint8_t>(1u << static_cast<unsigned>(Style)); }
    uint8_t Bits = 0;
};

// The stored style number: 1 bold, 2 underline, 4 italic, 8 strikeout. Stored files depend on
// these values, which do not follow the order of FontStyle.
int32_t fontStyleToInt(FontStyles Style);

class FontDescription {
public:
    // The platform's default dialog font in the window-text colour, without style.
    FontDescription();

    const std::string& name() const { return Name; }
    int32_t size() const { return Size; }  // in points
    ColourValue color() const { return Color; }
    FontStyles style() const { return Style; }

    void setName(std::string Value) { Name = std::move(Value); }
    void setSize(int32_t Value) { Size = Value; }
    void setColor(ColourValue Value) { Color = Value; }
    void setStyle(FontStyles Value) { Style = Value; }

private:
    std::string Name;
    int32_t Size;
    ColourValue Color;
    FontStyles Style;
};
