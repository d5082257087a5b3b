// Fuzzes the reader of the XDG user folders file (POSIX side of the shell folders).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/posix/xdg_user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)platform::posix::findUserDir(text, "XDG_DESKTOP_DIR", "/home/ann");
    return 0;
}
