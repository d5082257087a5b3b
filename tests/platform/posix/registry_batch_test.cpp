// The write batch keeps the ids of the keys it has looked up or made: a key deleted and made again
// inside the batch, a key found missing and made later, and a batch rolled back must never leave
// an id that points at the wrong key, or at none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

const std::string kBase = std::string(kTestCompanyKey) + "\\Batch";

class RegistryBatch : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(reg::createKey(user_, kBase, reg::kKeyAllAccess, base_).error, 0u); }
    void TearDown() override { (void)reg::endBatch(false); }

    uint32_t open(const std::string& path, reg::Key& key) {
        return reg::openKey(base_, path, reg::kKeyAllAccess, key).error;
    }

    std::vector<std::string> valuesOf(const std::string& path) {
        reg::Key key;
        std::vector<std::string> names;
        EXPECT_EQ(open(path, key), 0u) << path;
        EXPECT_EQ(reg::valueNames(key, names).error, 0u) << path;
        return names;
    }

    std::vector<std::string> subKeysOf(const std::string& path) {
        reg::Key key;
        std::vector<std::string> names;
        EXPECT_EQ(open(path, key), 0u) << path;
        EXPECT_EQ(reg::subKeyNames(key, names).error, 0u) << path;
        return names;
    }

    // Closes the hives, so that what follows reads the files afresh.
    void reopen() {
        ASSERT_TRUE(reg::relocateHives(registry_.folder()->host().string()));
        ASSERT_EQ(reg::openKey(user_, kBase, reg::kKeyAllAccess, base_).error, 0u);
    }

    TempRegistry registry_;
    reg::Key user_{reg::Root::CurrentUser};
    reg::Key base_;
};

TEST_F(RegistryBatch, AKeyDeletedAndMadeAgainInOtherCaseTakesTheValuesWrittenAfter) {
    ASSERT_EQ(reg::beginBatch().error, 0u);
    reg::Key first;
    bool created = false;
    ASSERT_EQ(reg::createKey(base_, "Parent\\Child", reg::kKeyAllAccess, first, &created).error, 0u);
    ASSERT_TRUE(created);
    ASSERT_EQ(reg::setValue(first, "Old", reg::kRegDword, std::string(4, '\1')).error, 0u);
    ASSERT_EQ(reg::deleteKey(base_, "Parent\\Child").error, 0u);

    reg::Key second;
    ASSERT_EQ(reg::createKey(base_, "parent\\CHILD", reg::kKeyAllAccess, second, &created).error, 0u);
    EXPECT_TRUE(created);
    ASSERT_EQ(reg::setValue(second, "New", reg::kRegDword, std::string(4, '\2')).error, 0u);
    EXPECT_EQ(reg::setValue(first, "Lost", reg::kRegDword, std::string(4, '\3')).error, platform::kErrorKeyDeleted);
    EXPECT_EQ(valuesOf("Parent\\Child"), std::vector<std::string>{"New"});
    EXPECT_EQ(subKeysOf("Parent"), std::vector<std::string>{"CHILD"});
    ASSERT_EQ(reg::endBatch(true).error, 0u);

    reopen();
    EXPECT_EQ(valuesOf("Parent\\Child"), std::vector<std::string>{"New"});
    EXPECT_EQ(subKeysOf("Parent"), std::vector<std::string>{"CHILD"});
}

TEST_F(RegistryBatch, AKeyFoundMissingAndMadeLaterInTheBatchIsFoundThen) {
    ASSERT_EQ(reg::beginBatch().error, 0u);
    reg::Key key;
    ASSERT_EQ(open("Later\\Deeper", key), platform::kErrorFileNotFound);
    ASSERT_EQ(reg::createKey(base_, "LATER", reg::kKeyAllAccess, key).error, 0u);
    EXPECT_EQ(open("Later\\Deeper", key), platform::kErrorFileNotFound);
    ASSERT_EQ(reg::createKey(base_, "later\\deeper", reg::kKeyAllAccess, key).error, 0u);
    ASSERT_EQ(reg::setValue(key, "Here", reg::kRegSz, std::string("x\0", 2)).error, 0u);
    EXPECT_EQ(valuesOf("Later\\Deeper"), std::vector<std::string>{"Here"});
    ASSERT_EQ(reg::endBatch(true).error, 0u);

    reopen();
    EXPECT_EQ(valuesOf("Later\\Deeper"), std::vector<std::string>{"Here"});
}

// A rolled-back batch takes its keys with it, and the ids it gave them go to the next keys made;
// its misses may have been made since by a write outside any batch.
TEST_F(RegistryBatch, ARolledBackBatchLeavesNoIdsBehind) {
    ASSERT_EQ(reg::beginBatch().error, 0u);
    reg::Key key;
    ASSERT_EQ(reg::createKey(base_, "Gone\\Deep", reg::kKeyAllAccess, key).error, 0u);
    ASSERT_EQ(open("Made Outside", key), platform::kErrorFileNotFound);
    ASSERT_EQ(reg::endBatch(false).error, 0u);

    EXPECT_EQ(open("Gone", key), platform::kErrorFileNotFound);
    ASSERT_EQ(reg::createKey(base_, "Made Outside", reg::kKeyAllAccess, key).error, 0u);

    ASSERT_EQ(reg::beginBatch().error, 0u);
    reg::Key reused;
    ASSERT_EQ(reg::createKey(base_, "Other\\Keys", reg::kKeyAllAccess, reused).error, 0u);
    ASSERT_EQ(reg::setValue(reused, "Mine", reg::kRegDword, std::string(4, '\4')).error, 0u);
    EXPECT_EQ(open("Gone", key), platform::kErrorFileNotFound);
    EXPECT_EQ(open("Gone\\Deep", key), platform::kErrorFileNotFound);
    EXPECT_EQ(open("Made Outside", key), 0u);
    ASSERT_EQ(reg::endBatch(true).error, 0u);

    reopen();
    EXPECT_EQ(subKeysOf(""), (std::vector<std::string>{"Made Outside", "Other"}));
    EXPECT_EQ(valuesOf("Other\\Keys"), std::vector<std::string>{"Mine"});
}

}  // namespace
