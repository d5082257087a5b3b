// The registry handle's opens: the registry's error number for a key that does not open, the
// boolean form agreeing with it, and a failed open leaving the current key where it was. Runs
// natively on our registry and under wine on the real one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "prefs/RegistryHandle.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

const std::string kBase = std::string(kTestCompanyKey) + "\\Opens";
constexpr uint32_t kAnyFailure = ~0u;  // the registries differ on which error refuses the name

enum class Open { Writing, Creating, ReadOnly };

struct Row {
    const char* name;
    std::string key;  // below the current key kBase, or from the root with a leading backslash
    Open how;
    uint32_t error;
};

const Row kRows[] = {
    {"an existing subkey", "Present", Open::Writing, 0},
    {"an existing subkey, read-only", "Present", Open::ReadOnly, 0},
    {"an existing key from the root", "\\" + kBase + "\\Present", Open::ReadOnly, 0},
    {"a missing subkey", "Missing", Open::Writing, platform::kErrorFileNotFound},
    {"a missing subkey, read-only", "Missing", Open::ReadOnly, platform::kErrorFileNotFound},
    {"a missing subkey created", "Created", Open::Creating, 0},
    {"a missing key from the root", "\\" + kBase + "\\Missing", Open::Writing, platform::kErrorFileNotFound},
    {"a name over the registry's limit", std::string(300, 'k'), Open::Creating, kAnyFailure},
};

platform::Status openIn(RegistryHandle& handle, const Row& row) {
    return row.how == Open::ReadOnly ? handle.openReadOnly(row.key) : handle.open(row.key, row.how == Open::Creating);
}

bool openKeyIn(RegistryHandle& handle, const Row& row) {
    return row.how == Open::ReadOnly ? handle.OpenKeyReadOnly(row.key)
                                     : handle.OpenKey(row.key, row.how == Open::Creating);
}

std::optional<reg::Value> valueIn(const std::string& key, const std::string& name) {
    reg::Key opened;
    reg::Value value;
    if (!reg::openKey(reg::Key(reg::Root::CurrentUser), key, reg::kKeyRead, opened).ok()) return std::nullopt;
    if (!reg::queryValue(opened, name, value).ok()) return std::nullopt;
    return value;
}

TEST(RegistryHandleOpen, TheStatusNamesTheFailureAndAFailedOpenChangesNothing) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        reg::Key present;
        ASSERT_EQ(
            reg::createKey(reg::Key(reg::Root::CurrentUser), kBase + "\\Present", reg::kKeyAllAccess, present).error,
            0u);

        RegistryHandle handle;
        ASSERT_TRUE(handle.open(kBase, false).ok());
        const platform::Status status = openIn(handle, row);
        if (row.error == kAnyFailure)
            EXPECT_NE(status.error, 0u);
        else
            EXPECT_EQ(status.error, row.error);

        // A value written now lands in the key just opened, or, after a failure, still in kBase.
        if (row.how != Open::ReadOnly || !status.ok()) {
            handle.WriteInteger("Marker", 7);
            const std::string landed =
                status.ok() ? (row.key.front() == '\\' ? row.key.substr(1) : kBase + "\\" + row.key) : kBase;
            EXPECT_TRUE(valueIn(landed, "Marker").has_value()) << landed;
        }

        RegistryHandle other;
        ASSERT_TRUE(other.OpenKey(kBase, false));
        EXPECT_EQ(openKeyIn(other, row), status.ok());
    }
}

}  // namespace
