// Feeds the PE version-resource reader: the bytes as a module file, and the same bytes as a
// version block, queried with the paths the version component uses.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/posix/pe_version_reader.h"

namespace {

constexpr const char* kPaths[] = {
    "\\",
    "\\VarFileInfo\\Translation",
    "\\StringFileInfo\\040904e4\\CompanyName",
    "StringFileInfo\\040904E4\\FileVersion",
};

void queryAll(std::span<const uint8_t> block) {
    for (const char* path : kPaths) {
        const auto value = platform::pe_version::queryValue(block, path);
        if (value && value->size() > block.size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (const auto resource = platform::pe_version::findVersionResource(bytes)) {
        if (resource->data() < data || resource->data() + resource->size() > data + size) __builtin_trap();
        queryAll(*resource);
    }
    queryAll(bytes);
    return 0;
}
