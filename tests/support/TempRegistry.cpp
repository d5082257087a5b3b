// Test support: a fresh registry per test.
#include "support/TempRegistry.h"

#include <cstdlib>
#include <vector>

#include "platform/registry.h"

namespace {

namespace reg = platform::registry;

constexpr char kRegistryDirVariable[] = "QM_REGISTRY_DIR";

// Deletes a key with everything below it; a missing key is fine.
void deleteTree(const reg::Key& parent, const std::string& path) {
    reg::Key key;
    if (!reg::openKey(parent, path, reg::kKeyAllAccess, key).ok()) return;
    std::vector<std::string> children;
    if (reg::subKeyNames(key, children).ok())
        for (const std::string& child : children) deleteTree(key, child);
    key.close();
    (void)reg::deleteKey(parent, path);
}

void clearTestKeys() {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) deleteTree(reg::Key(root), kTestCompanyKey);
}

}  // namespace

TempRegistry::TempRegistry() {
    if (const char* previous = std::getenv(kRegistryDirVariable)) previousFolder_ = previous;
    folder_ = std::make_unique<TempFolder>();
    if (!reg::relocateHives(folder_->host().string())) {
        folder_.reset();
        clearTestKeys();
    }
}

TempRegistry::~TempRegistry() {
    if (folder_)
        reg::relocateHives(previousFolder_.value_or(""));
    else
        clearTestKeys();
}
