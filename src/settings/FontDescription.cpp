// Font descriptions and the stored style number.
#include "settings/FontDescription.h"

#include <array>
#include <utility>

namespace {

constexpr char kDefaultFontName[] = "Tahoma";
constexpr int32_t kDefaultFontSize = 8;
// COLOR_WINDOWTEXT as a system colour: the high bit marks a system colour index.
constexpr ColourValue kWindowTextColour = static_cast<ColourValue>(0x80000008u);

constexpr std::array<std::pair<FontStyle, int32_t>, 4> kStyleBits = {{
    {FontStyle::Bold, 1},
    {FontStyle::Underline, 2},
    {FontStyle::Italic, 4},
    {FontStyle::StrikeOut, 8},
}};

}  // namespace

int32_t fontStyleToInt(FontStyles Style) {
    int32_t Result = 0;
    for (const auto& [Member, Bit] : kStyleBits)
        if (Style.contains(Member)) Result |= Bit;
    return Result;
}

FontDescription::FontDescription() : name_(kDefaultFontName), size_(kDefaultFontSize), color_(kWindowTextColour) {}
