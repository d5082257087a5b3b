// Windows side of ANSI text: CharUpperBuffA of the user's locale, the ANSI code page's table.
#include <windows.h>

#include "platform/ansi_text.h"

namespace platform {

// The conversion happens in place over the whole string, embedded zero bytes included; the empty
// case is skipped so the call is never made with a zero length.
std::string ansiUpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::optional<std::string> ansiToUtf8(std::string_view text) {
    // An empty input is answered here because the conversion call treats a zero length as a
    // failure, which would wrongly give nothing.
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    // Sizes are queried first and the same arguments reused; MB_ERR_INVALID_CHARS makes a byte
    // with no mapping fail the whole conversion, giving nothing instead of a replacement
    // character.
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
    return out;
}

}  // namespace platform
