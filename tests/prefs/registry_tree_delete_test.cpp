// The two ways a key tree is deleted, over one walk: the store's (every subkey tried, true only
// when the key itself went, a missing key fails) and the registry tools' (the first failure is
// the result, a missing key counts as deleted). Runs natively on our registry and under wine on the
// real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "prefs/RegistryHandle.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;
using reg::Root;

const std::string kBase = std::string(kTestCompanyKey) + "\\Trees";

// Below kBase: a tree with values on every level, and a sibling beside it.
const char* const kSeeded[] = {"Tree", "Tree\\A", "Tree\\A\\Deep", "Tree\\B", "Other"};

void seed() {
    for (const char* path : kSeeded) {
        reg::Key key;
        ASSERT_EQ(reg::createKey(reg::Key(Root::CurrentUser), kBase + "\\" + path, reg::kKeyAllAccess, key).error, 0u);
        ASSERT_EQ(reg::setValue(key, "v", reg::kRegDword, std::string(4, '\1')).error, 0u);
    }
}

bool exists(const std::string& path) {
    reg::Key key;
    return reg::openKey(reg::Key(Root::CurrentUser), kBase + "\\" + path, reg::kKeyRead, key).ok();
}

struct Row {
    const char* name;
    std::string path;     // below kBase
    uint32_t toolResult;  // the error the tools' deletion reports
    bool storeResult;     // the store's answer
    std::vector<std::string> gone;
    std::vector<std::string> kept;
};

const Row kRows[] = {
    {"a tree with values on every level", "Tree", 0, true, {"Tree", "Tree\\A\\Deep", "Tree\\B"}, {"Other"}},
    {"a key without subkeys", "Tree\\B", 0, true, {"Tree\\B"}, {"Tree", "Tree\\A\\Deep", "Other"}},
    {"a key named in other letter case", "tREE\\a", 0, true, {"Tree\\A", "Tree\\A\\Deep"}, {"Tree\\B"}},
    {"a missing key", "Missing", 0, false, {"Missing"}, {"Tree", "Tree\\A\\Deep", "Other"}},
    {"a key below a missing one", "Missing\\Deeper", 0, false, {"Missing"}, {"Tree", "Other"}},
};

void expectTree(const Row& row) {
    for (const std::string& path : row.gone) EXPECT_FALSE(exists(path)) << path;
    for (const std::string& path : row.kept) EXPECT_TRUE(exists(path)) << path;
}

TEST(RegistryTreeDelete, TheToolsDeletionThroughAnOpenKey) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        seed();
        reg::Key base;
        ASSERT_EQ(reg::openKey(reg::Key(Root::CurrentUser), kBase, reg::kKeyRead, base).error, 0u);
        EXPECT_EQ(reg::deleteKeyTree(base, row.path).error, row.toolResult);
        expectTree(row);
    }
}

TEST(RegistryTreeDelete, TheToolsDeletionFromTheRoot) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        seed();
        EXPECT_EQ(reg::deleteKeyTree(reg::Key(Root::CurrentUser), kBase + "\\" + row.path).error, row.toolResult);
        expectTree(row);
    }
}

TEST(RegistryTreeDelete, TheStoresDeletionFromItsCurrentKeyAndFromTheRoot) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        for (const bool fromRoot : {false, true}) {
            SCOPED_TRACE(fromRoot ? "from the root" : "from the current key");
            TempRegistry registry;
            seed();
            RegistryHandle handle;
            ASSERT_TRUE(handle.OpenKey(kBase, false));
            EXPECT_EQ(handle.DeleteKey(fromRoot ? "\\" + kBase + "\\" + row.path : row.path), row.storeResult);
            expectTree(row);
        }
    }
}

TEST(RegistryTreeDelete, TheStoreNeverDeletesItsStartingPoint) {
    TempRegistry registry;
    seed();
    RegistryHandle handle;
    ASSERT_TRUE(handle.OpenKey(kBase + "\\Tree", false));
    for (const char* key : {"", "\\", "\\\\"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(handle.DeleteKey(key));
    }
    EXPECT_TRUE(exists("Tree\\A\\Deep"));
}

}  // namespace
