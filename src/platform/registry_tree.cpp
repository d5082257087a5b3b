// The registry's tree deletion, over the calls of the registry service alone; both sides compile it.
#include <algorithm>

#include "platform/error_codes.h"
#include "platform/registry.h"

namespace platform::registry {
namespace {

Status deleteTree(const Key& parent, std::string_view path, TreeFailures failures, uint32_t listRights, size_t depth) {
    const bool stop = failures == TreeFailures::Stop;
    {
        Key listed;
        Status status = openKey(parent, path, listRights, listed);
        if (stop && status.error == kErrorFileNotFound) return Status::success();
        std::vector<std::string> children;
        if (status.ok()) status = subKeyNames(listed, children);
        // Deeper than the registry allows can only be a damaged tree; stop rather than recurse on.
        if (status.ok() && !children.empty() && depth >= kMaxKeyDepth) status = Status::failure(kErrorRegistryCorrupt);
        if (!status.ok()) {
            if (stop) return status;
            children.clear();  // the key itself may still go, if it has no subkeys
        }
        if (!stop) std::reverse(children.begin(), children.end());
        for (const std::string& child : children)
            if (status = deleteTree(listed, child, failures, listRights, depth + 1); stop && !status.ok())
                return status;
    }
    const Status status = deleteKey(parent, path);
    return stop && status.error == kErrorFileNotFound ? Status::success() : status;
}

}  // namespace

Status deleteKeyTree(const Key& parent, std::string_view path, TreeFailures failures, uint32_t listRights) {
    return deleteTree(parent, path, failures, listRights, 0);
}

}  // namespace platform::registry
