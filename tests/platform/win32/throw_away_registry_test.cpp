// Windows side: the tests clear the company key under both real roots, so they refuse to run in a
// registry that is not marked as throw-away, and then they touch nothing.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/registry.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

TEST(ThrowAwayRegistry, WithoutTheMarkTheCompanyKeyIsLeftAlone) {
    ASSERT_TRUE(registryIsMarkedThrowAway()) << "the test command marks every prefix it makes";
    const reg::Key user(reg::Root::CurrentUser);
    reg::Key mark;
    ASSERT_EQ(reg::openKey(user, kThrowAwayMarkKey, reg::kKeyAllAccess, mark).error, 0u);
    reg::Value markValue;
    ASSERT_EQ(reg::queryValue(mark, kThrowAwayMarkValue, markValue).error, 0u);
    const std::string kept = std::string(kTestCompanyKey) + "\\Kept";
    reg::Key keptKey;
    ASSERT_EQ(reg::createKey(user, kept, reg::kKeyAllAccess, keptKey).error, 0u);
    keptKey.close();

    ASSERT_EQ(reg::deleteValue(mark, kThrowAwayMarkValue).error, 0u);
    EXPECT_FALSE(registryIsMarkedThrowAway());
    EXPECT_THROW({ TempRegistry registry; }, std::runtime_error);
    EXPECT_EQ(reg::openKey(user, kept, reg::kKeyRead, keptKey).error, 0u) << "a key of someone's was deleted";

    ASSERT_EQ(reg::setValue(mark, kThrowAwayMarkValue, markValue.type, markValue.data).error, 0u);
    TempRegistry cleared;
    EXPECT_NE(reg::openKey(user, kept, reg::kKeyRead, keptKey).error, 0u);
}

}  // namespace
