// Test support: a fresh registry per test.
#include "support/TempRegistry.h"

#include <cstdlib>

#include "platform/registry.h"

namespace {

namespace reg = platform::registry;

constexpr char kRegistryDirVariable[] = "QM_REGISTRY_DIR";

void clearTestKeys() {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine})
        (void)reg::deleteKeyTree(reg::Key(root), kTestCompanyKey);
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
