// The product key's tree from the registry and from REGEDIT text.
#include "registry_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "regfile/registry_file.h"
#include "settings/SectionNames.h"

namespace reg = platform::registry;

namespace {

// Stores the key's values under path, then recurses into each subkey, joining its name to path
// with a backslash, or using the name alone below the product key's empty path; layout[path] is
// created even for a key with no values. A failing registry call stops this readTree through
// ASSERT and fails the test with a partial layout.
void readTree(const reg::Key& key, const std::string& path, Layout& layout) {
    std::vector<std::string> names;
    ASSERT_TRUE(reg::valueNames(key, names).ok());
    auto& values = layout[path];
    for (const std::string& name : names) {
        reg::Value value;
        ASSERT_TRUE(reg::queryValue(key, name, value).ok());
        values[name] = {value.type, value.data};
    }
    std::vector<std::string> subkeys;
    ASSERT_TRUE(reg::subKeyNames(key, subkeys).ok());
    for (const std::string& subkey : subkeys) {
        reg::Key child;
        ASSERT_TRUE(reg::openKey(key, subkey, reg::kKeyRead, child).ok());
        readTree(child, path.empty() ? subkey : path + "\\" + subkey, layout);
    }
}

}  // namespace

Layout productLayout() {
    Layout layout;
    reg::Key product;
    if (reg::openKey(reg::Key(reg::Root::CurrentUser), ProductKey, reg::kKeyRead, product).ok())
        readTree(product, "", layout);
    return layout;
}

// Only key lines below the current user, at or under the product key, open a target map; any other
// key line clears current, so its values are dropped. A subkey is stored without the product
// prefix, e.g. ProductKey\Logs becomes Logs; the backslash in the prefix test keeps out a sibling
// key whose name merely starts with ProductKey.
Layout productLayoutOfRegFile(std::string_view text) {
    const std::string product = ProductKey;
    Layout layout;
    std::map<std::string, StoredValue>* current = nullptr;
    const auto error = regfile::readRegFile(text, [&](const regfile::RegFileEntry& entry) {
        if (entry.kind == regfile::RegFileEntry::Kind::Key) {
            current = nullptr;
            if (entry.root != reg::Root::CurrentUser) return true;
            if (entry.path == product)
                current = &layout[""];
            else if (entry.path.rfind(product + "\\", 0) == 0)
                current = &layout[entry.path.substr(product.size() + 1)];
        } else if (entry.kind == regfile::RegFileEntry::Kind::Value && current != nullptr) {
            (*current)[entry.name] = {entry.type, entry.data};
        }
        return true;
    });
    // A read error reports its line yet still returns whatever was gathered before it.
    if (error) ADD_FAILURE() << "line " << error->line << ": " << error->message;
    return layout;
}
