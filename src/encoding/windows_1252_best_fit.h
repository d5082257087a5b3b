// The best-fit mapping of Windows' code page 1252, the look-alike that
// Windows' conversion from UTF-16 gives a character the code page lacks when no flag forbids it.
#pragma once

#include <cstdint>
#include <optional>

namespace encoding {

// The byte that Windows' default conversion to code page 1252 gives this UTF-16 unit by best fit
// (U+0101 gives "a", U+0141 "L"); nothing for the units the code page holds itself and for those
// that have no best fit (U+0394, U+65E5, U+FB01 and every surrogate become "?").
std::optional<uint8_t> windows1252BestFit(uint16_t unit);

}  // namespace encoding
