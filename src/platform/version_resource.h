// The version-information service: a module file's version block and the values inside it.
// Windows: version.dll (GetFileVersionInfoSizeA, GetFileVersionInfoA, VerQueryValueA). POSIX: the
// PE reader of pe_version_reader.h on the file's bytes, windows-1252 being the ANSI code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

// Reads the version information of a module file into block, replacing what it held; its size is
// the one the service asks for (Windows reserves room beyond the resource for ANSI texts). Fails
// when the file cannot be read, is no module or holds no version resource; block is then
// untouched.
Status readVersionInfo(const std::string& fileName, std::vector<uint8_t>& block);

// The value that subBlock names inside a block that readVersionInfo filled:
//   "\"                                    the fixed file information (52 bytes; none in the
//                                          block gives an empty value),
//   "\VarFileInfo\Translation"             pairs of 16-bit language and code page,
//   "\StringFileInfo\<lang><cp>\<item>"    a text.
// Keys are separated by backslashes; empty keys (a leading, doubled or final backslash) are
// skipped; keys are compared without regard to letter case. A text comes in the ANSI code page,
// with as many characters as its value length in the resource says (with a resource compiler's
// output, the terminating zero included); a character the code page lacks comes as Windows' best
// fit for it (U+0141 gives "L"), or as "?" when it has none. Nothing when a key is missing.
// The block is not const because the Windows service converts texts inside it.
std::optional<std::vector<uint8_t>> queryVersionValue(std::vector<uint8_t>& block, const std::string& subBlock);

}  // namespace platform
