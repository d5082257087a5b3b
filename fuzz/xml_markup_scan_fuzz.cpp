// Feeds the XML markup scan: the rest of the bytes, whole and in pieces of the size the first byte
// gives, must get the same verdict and the same description.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xml_markup_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 64 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    platform::xml::MarkupScan whole;
    const bool wholeAccepted = whole.feed(bytes);
    platform::xml::MarkupScan pieces;
    bool piecesAccepted = true;
    for (size_t at = 0; at < bytes.size() && piecesAccepted; at += piece)
        piecesAccepted = pieces.feed(bytes.substr(at, piece));
    if (wholeAccepted != piecesAccepted || whole.refused() != !wholeAccepted) __builtin_trap();
    if (whole.refused() && whole.description() != pieces.description()) __builtin_trap();
    return 0;
}
