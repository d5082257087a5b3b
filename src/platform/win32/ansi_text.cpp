// Windows side of ANSI letter case: CharUpperBuffA of the user's locale.
#include <windows.h>

#include "platform/ansi_text.h"

namespace platform {

std::string ansiUpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace platform
