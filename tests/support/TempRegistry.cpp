// Test support: a fresh registry per test.
#include "support/TempRegistry.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/registry.h"

namespace {

namespace reg = platform::registry;

constexpr char kRegistryDirVariable[] = "QM_REGISTRY_DIR";

// The results are dropped, so a failed delete under either root does not stop the test.
void clearTestKeys() {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine})
        (void)reg::deleteKeyTree(reg::Key(root), kTestCompanyKey);
}

}  // namespace

// True only when the mark key opens under HKEY_CURRENT_USER and the mark value can be read. The
// value's content is never looked at.
bool registryIsMarkedThrowAway() {
    reg::Key mark;
    reg::Value value;
    return reg::openKey(reg::Key(reg::Root::CurrentUser), kThrowAwayMarkKey, reg::kKeyRead, mark).ok() &&
           reg::queryValue(mark, kThrowAwayMarkValue, value).ok();
}

TempRegistry::TempRegistry() {
    // Saved before relocating, so the destructor can point the hives back at the earlier folder,
    // or at "" when the variable was unset.
    if (const char* previous = std::getenv(kRegistryDirVariable)) previousFolder_ = previous;
    folder_ = std::make_unique<TempFolder>();
    // On success the hives live in the fresh folder and nothing is deleted. Otherwise the folder
    // is dropped, and the shared registry must carry the mark before any key is deleted.
    if (reg::relocateHives(folder_->host().string())) return;
    folder_.reset();
    if (!registryIsMarkedThrowAway())
        throw std::runtime_error(
            std::string("this registry is not marked as throw-away, and the tests would delete ") + kTestCompanyKey +
            " under both roots: run them in a wine prefix made by scripts/test-all.sh, or mark a registry you can "
            "lose with: reg add \"HKCU\\" +
            kThrowAwayMarkKey + "\" /v " + kThrowAwayMarkValue + " /d 1 /f");
    clearTestKeys();
}

TempRegistry::~TempRegistry() {
    // A non-null folder_ means the hives were relocated. Otherwise the test keys are deleted
    // again, as at the start.
    if (folder_)
        reg::relocateHives(previousFolder_.value_or(""));
    else
        clearTestKeys();
}
