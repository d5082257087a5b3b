// Test support: a fresh, empty registry for as long as the object lives. POSIX: both hives in a
// temporary folder (QM_REGISTRY_DIR, inherited by programs the test starts). Windows, which has
// one registry: "Software\Velmora Labs" is deleted under both roots at start and at the end, and
// so only in a registry marked as throw-away (below); elsewhere the constructor throws
// std::runtime_error and touches nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "support/TempFolder.h"

class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    // The folder that holds the hives; nothing where the system has a single registry.
    const TempFolder* folder() const { return folder_.get(); }

private:
    std::unique_ptr<TempFolder> folder_;
    std::optional<std::string> previousFolder_;
};

// The company key below which every test's registry data lives.
inline constexpr char kTestCompanyKey[] = "Software\\Velmora Labs";

// The mark of a throw-away registry: this value under HKEY_CURRENT_USER, which the test command
// sets in each wine prefix it makes for the tests. A registry someone keeps never has it.
inline constexpr char kThrowAwayMarkKey[] = "Software\\RegisterQuillmark Tests";
inline constexpr char kThrowAwayMarkValue[] = "ThrowAwayRegistry";
bool registryIsMarkedThrowAway();
