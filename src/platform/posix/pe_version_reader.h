// POSIX side (the version service of this side is built on it): a pure reader of the version
// resource in a PE file, 32-bit or 64-bit, and of the values inside a version block, answering the
// way the ANSI version service of Windows does, with windows-1252 as the ANSI code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::pe_version {

// The bytes of the image's version resource (type 16, name 1; of its languages the neutral one,
// else US English, else the first), as a view into image. Nothing when image is not a PE file, has
// no such resource, or when any structure on the way lies even partly outside image.
std::optional<std::span<const uint8_t>> findVersionResource(std::span<const uint8_t> image);

// The value that subBlock names inside a version block (VS_VERSIONINFO and its children).
// subBlock is a path of keys separated by backslashes; empty keys (a leading, doubled or final
// backslash) are skipped, so "\" names the root and its fixed file information. Keys are compared
// without regard to letter case. A text value comes in windows-1252, one byte for each UTF-16 unit
// that its value length counts (usually including the terminating zero), a unit the code page
// lacks by Windows' best fit (U+0101 gives "a") or as '?'; any other value comes as its bytes. A
// value never reaches past the end of its own node. Nothing when a key is missing or the block is damaged on the way to
// it.
std::optional<std::vector<uint8_t>> queryValue(std::span<const uint8_t> block, std::string_view subBlock);

}  // namespace platform::pe_version
