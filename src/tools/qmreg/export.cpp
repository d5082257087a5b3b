// qmreg export: keys depth first in the registry's order, each with its values.
#include <cstdio>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "platform/registry_file.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace {

void report(reg::Root root, const std::string& path, uint32_t error) {
    const std::string name = std::string(reg::regFileRootName(root)) + (path.empty() ? "" : "\\" + path);
    std::fprintf(stderr, "qmreg: %s: %s\n", name.c_str(), registryErrorText(error).c_str());
}

// Writes one key and everything below it; false after reporting a failure.
bool exportTree(const reg::Key& key, reg::Root root, const std::string& path, size_t depth) {
    std::string text = reg::regFileKeyLine(root, path);
    std::vector<std::string> values;
    std::vector<std::string> children;
    platform::Status status = reg::valueNames(key, values);
    if (status.ok()) status = reg::subKeyNames(key, children);
    for (const std::string& value : values) {
        reg::Value data;
        if (status.ok()) status = reg::queryValue(key, value, data);
        if (status.ok()) text += reg::regFileValueLines(value, data.type, data.data);
    }
    // A tree deeper than the registry allows can only come from a damaged hive.
    if (status.ok() && !children.empty() && depth >= reg::kMaxKeyDepth)
        status = platform::Status::failure(platform::kErrorRegistryCorrupt);
    if (!status.ok()) {
        report(root, path, status.error);
        return false;
    }
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    for (const std::string& child : children) {
        const std::string childPath = path.empty() ? child : path + "\\" + child;
        reg::Key opened;
        status = reg::openKey(key, child, reg::kKeyRead, opened);
        if (!status.ok()) {
            report(root, childPath, status.error);
            return false;
        }
        if (!exportTree(opened, root, childPath, depth + 1)) return false;
    }
    return true;
}

}  // namespace

int exportRegistry(const std::string& keyPath) {
    if (keyPath.empty()) {
        std::fputs(reg::kRegFileHeader, stdout);
        for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine})
            if (!exportTree(reg::Key(root), root, "", 0)) return 1;
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string path = keyPath;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    const size_t slash = path.find('\\');
    const std::optional<reg::Root> root = reg::regFileRoot(std::string_view(path).substr(0, slash));
    if (!root) {
        std::fprintf(stderr, "qmreg: %s: the key must start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE\n",
                     keyPath.c_str());
        return 1;
    }
    const std::string below = slash == std::string::npos ? "" : path.substr(slash + 1);
    reg::Key key;
    if (const platform::Status status = reg::openKey(reg::Key(*root), below, reg::kKeyRead, key); !status.ok()) {
        report(*root, below, status.error);
        return 1;
    }
    std::fputs(reg::kRegFileHeader, stdout);
    if (!exportTree(key, *root, below, 0)) return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}
