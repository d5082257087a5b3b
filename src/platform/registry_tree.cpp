// Whole-tree deletion on top of the registry service, the same on both sides of the seam.
#include "platform/error_codes.h"
#include "platform/registry.h"

namespace platform::registry {
namespace {

Status deleteTreeAt(const Key& parent, std::string_view path, size_t depth) {
    Key key;
    Status status = openKey(parent, path, kKeyRead | 0x00010000u /* delete */, key);
    if (status.error == kErrorFileNotFound) return Status::success();
    if (!status.ok()) return status;
    std::vector<std::string> children;
    if (status = subKeyNames(key, children); !status.ok()) return status;
    // Deeper than the registry allows can only be a damaged tree; stop rather than recurse on.
    if (!children.empty() && depth >= kMaxKeyDepth) return Status::failure(kErrorRegistryCorrupt);
    for (const std::string& child : children)
        if (status = deleteTreeAt(key, child, depth + 1); !status.ok()) return status;
    key.close();
    status = deleteKey(parent, path);
    return status.error == kErrorFileNotFound ? Status::success() : status;
}

}  // namespace

Status deleteKeyTree(const Key& parent, std::string_view path) { return deleteTreeAt(parent, path, 0); }

}  // namespace platform::registry
