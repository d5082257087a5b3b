// Windows side of the version-information service: version.dll.
#include <windows.h>

#include <algorithm>

#include "platform/version_resource.h"

namespace platform {

Status readVersionInfo(const std::string& fileName, std::vector<uint8_t>& block) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
    if (size == 0) return Status::failure(GetLastError());
    std::vector<uint8_t> buffer(size);
    if (!GetFileVersionInfoA(fileName.c_str(), 0, size, buffer.data())) return Status::failure(GetLastError());
    block = std::move(buffer);
    return Status::success();
}

std::optional<std::vector<uint8_t>> queryVersionValue(std::vector<uint8_t>& block, const std::string& subBlock) {
    if (block.empty()) return std::nullopt;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), subBlock.c_str(), &value, &length)) return std::nullopt;
    // The service answers with a pointer into the block; what it claims beyond the block's end is
    // not ours to read.
    const auto begin = reinterpret_cast<uintptr_t>(block.data());
    const auto end = begin + block.size();
    const auto at = reinterpret_cast<uintptr_t>(value);
    if (at < begin || at > end) return std::vector<uint8_t>();
    const size_t size = std::min<size_t>(length, end - at);
    const auto* first = static_cast<const uint8_t*>(value);
    return std::vector<uint8_t>(first, first + size);
}

}  // namespace platform
