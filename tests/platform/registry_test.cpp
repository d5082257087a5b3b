// The registry service's contract, written once: natively against our registry, under wine
// against the real one.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;
using platform::Status;

// All keys of these tests live under this path below the current user.
const std::string kBase = std::string(kTestCompanyKey) + "\\Registry Contract";

// registry_ is declared first, so the temporary registry exists before user_ and base_ are built
// and before SetUp creates the base key.
class RegistryService : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(reg::createKey(user_, kBase, reg::kKeyAllAccess, base_).error, 0u); }

    // Creates path below the base key. A failure is recorded with EXPECT, and the test goes on
    // with a key that is not open.
    reg::Key create(const std::string& path, uint32_t access = reg::kKeyAllAccess) {
        reg::Key key;
        EXPECT_EQ(reg::createKey(base_, path, access, key).error, 0u) << path;
        return key;
    }

    TempRegistry registry_;
    reg::Key user_{reg::Root::CurrentUser};
    reg::Key base_;
};

// Paths match without regard to case, so the second call opens the existing key and reports
// created as false. The listing keeps the first spelling, "Three".
TEST_F(RegistryService, CreatesMissingParentsAndTellsWhetherTheKeyWasNew) {
    reg::Key key;
    bool created = false;
    ASSERT_EQ(reg::createKey(base_, "One\\Two\\Three", reg::kKeyAllAccess, key, &created).error, 0u);
    EXPECT_TRUE(created);
    ASSERT_EQ(reg::createKey(base_, "one\\TWO\\three", reg::kKeyAllAccess, key, &created).error, 0u);
    EXPECT_FALSE(created);

    reg::Key opened;
    EXPECT_EQ(reg::openKey(user_, kBase + "\\ONE\\two", reg::kKeyRead, opened).error, 0u);
    std::vector<std::string> names;
    ASSERT_EQ(reg::subKeyNames(opened, names).error, 0u);
    EXPECT_EQ(names, std::vector<std::string>{"Three"});
}

// Failed calls leave their outputs alone: the key stays unopened, and the value keeps its sentinel
// type and data. A missing parent gives the same error as a missing key.
TEST_F(RegistryService, MissingKeysAndValuesAreNotFound) {
    reg::Key key = create("Present");
    reg::Key untouched;
    EXPECT_EQ(reg::openKey(base_, "Absent", reg::kKeyRead, untouched).error, platform::kErrorFileNotFound);
    EXPECT_EQ(reg::openKey(base_, "Absent\\Deeper", reg::kKeyRead, untouched).error, platform::kErrorFileNotFound);
    EXPECT_FALSE(untouched.isOpen());

    reg::Value value{77, "sentinel"};
    EXPECT_EQ(reg::queryValue(key, "Nothing", value).error, platform::kErrorFileNotFound);
    EXPECT_EQ(value.type, 77u);
    EXPECT_EQ(value.data, "sentinel");
    EXPECT_EQ(reg::deleteValue(key, "Nothing").error, platform::kErrorFileNotFound);
}

// Data is stored and returned as raw bytes with its type, so text keeps the terminating zero it
// was given. Types without a constant, such as 11 and 0x123, pass through, and the empty name is
// the key's default value.
TEST_F(RegistryService, ValuesKeepTheirTypeAndBytes) {
    struct Row {
        const char* name;
        uint32_t type;
        std::string data;
    };
    const Row rows[] = {
        {"text", reg::kRegSz, std::string("Abc def\0", 8)},
        {"empty text", reg::kRegSz, std::string("\0", 1)},
        {"expandable text", reg::kRegExpandSz, std::string("%TEMP%\\x\0", 9)},
        {"dword", reg::kRegDword, std::string("\x2a\0\0\x80", 4)},
        {"binary", reg::kRegBinary, std::string("\x00\x01\xff\x7f", 4)},
        {"empty binary", reg::kRegBinary, std::string()},
        {"qword", 11, std::string("\1\2\3\4\5\6\7\x08", 8)},
        {"none", reg::kRegNone, std::string("raw")},
        {"odd type", 0x123, std::string("\xfe\xfd", 2)},
        {"", reg::kRegSz, std::string("default value\0", 14)},
    };
    reg::Key key = create("Typed");
    for (const Row& row : rows) ASSERT_EQ(reg::setValue(key, row.name, row.type, row.data).error, 0u) << row.name;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reg::Value value;
        ASSERT_EQ(reg::queryValue(key, row.name, value).error, 0u);
        EXPECT_EQ(value.type, row.type);
        EXPECT_EQ(value.data, row.data);
    }
}

// Writing a name again in another case replaces the data but keeps the name as first written.
// Letters outside ASCII fold by windows-1252 case pairs, e.g. 0xE9 and 0xC9.
TEST_F(RegistryService, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
    reg::Key key = create("Case");
    ASSERT_EQ(reg::setValue(key, "Backup On Start", reg::kRegDword, std::string(4, '\1')).error, 0u);
    ASSERT_EQ(reg::setValue(key, "BACKUP ON START", reg::kRegDword, std::string(4, '\2')).error, 0u);
    ASSERT_EQ(reg::setValue(key, "\xe9t\xe9", reg::kRegSz, std::string("a\0", 2)).error, 0u);

    reg::Value value;
    ASSERT_EQ(reg::queryValue(key, "backup on start", value).error, 0u);
    EXPECT_EQ(value.data, std::string(4, '\2'));
    ASSERT_EQ(reg::queryValue(key, "\xc9T\xc9", value).error, 0u);  // windows-1252 upper case
    EXPECT_EQ(value.data, std::string("a\0", 2));

    std::vector<std::string> names;
    ASSERT_EQ(reg::valueNames(key, names).error, 0u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Backup On Start", "\xe9t\xe9"}));

    ASSERT_EQ(reg::deleteValue(key, "BACKUP on start").error, 0u);
    EXPECT_EQ(reg::queryValue(key, "Backup On Start", value).error, platform::kErrorFileNotFound);
}

// Names come back sorted as if letter case did not exist, so "GAMMA" follows "delta".
TEST_F(RegistryService, SubkeysAreListedInOrderWithoutRegardToCase) {
    for (const char* name : {"beta", "Alpha", "GAMMA", "delta"}) create(std::string("List\\") + name);
    reg::Key list = create("List");
    std::vector<std::string> names;
    ASSERT_EQ(reg::subKeyNames(list, names).error, 0u);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "delta", "GAMMA"}));
}

// A key with subkeys cannot be deleted, while a key holding only values can. Deleting it a second
// time gives not found.
TEST_F(RegistryService, OnlyAKeyWithoutSubkeysCanBeDeleted) {
    reg::Key leaf = create("Tree\\Leaf");
    ASSERT_EQ(reg::setValue(leaf, "v", reg::kRegDword, std::string(4, '\0')).error, 0u);
    EXPECT_EQ(reg::deleteKey(base_, "Tree").error, platform::kErrorAccessDenied);
    EXPECT_EQ(reg::deleteKey(base_, "Tree\\Leaf").error, 0u);
    EXPECT_EQ(reg::deleteKey(base_, "Tree\\Leaf").error, platform::kErrorFileNotFound);

    // The handle outlives its key: every use now says so, and nothing comes back to life.
    EXPECT_EQ(reg::setValue(leaf, "v", reg::kRegDword, std::string(4, '\0')).error, platform::kErrorKeyDeleted);
    reg::Value value;
    EXPECT_EQ(reg::queryValue(leaf, "v", value).error, platform::kErrorKeyDeleted);
    reg::Key reopened;
    EXPECT_EQ(reg::openKey(base_, "Tree\\Leaf", reg::kKeyRead, reopened).error, platform::kErrorFileNotFound);
    // Tree now has no subkeys left, so it can be deleted.
    EXPECT_EQ(reg::deleteKey(base_, "Tree").error, 0u);
}

// Rights come from the handle, not the key: a read handle cannot write or delete values, and a
// handle with only query rights cannot list subkeys. On failure the output list stays as it was.
TEST_F(RegistryService, AccessRightsOfTheHandleAreEnforced) {
    create("Rights");
    reg::Key readOnly;
    ASSERT_EQ(reg::openKey(base_, "Rights", reg::kKeyRead, readOnly).error, 0u);
    EXPECT_EQ(reg::setValue(readOnly, "v", reg::kRegDword, std::string(4, '\0')).error, platform::kErrorAccessDenied);
    EXPECT_EQ(reg::deleteValue(readOnly, "v").error, platform::kErrorAccessDenied);

    reg::Key queryOnly;
    ASSERT_EQ(reg::openKey(base_, "Rights", reg::kKeyQueryValue, queryOnly).error, 0u);
    std::vector<std::string> names{"untouched"};
    EXPECT_EQ(reg::subKeyNames(queryOnly, names).error, platform::kErrorAccessDenied);
    EXPECT_EQ(names, std::vector<std::string>{"untouched"});
}

TEST_F(RegistryService, PathsAreRelativeToTheGivenKey) {
    reg::Key key = create("Relative\\Inner");
    ASSERT_EQ(reg::setValue(key, "v", reg::kRegSz, std::string("x\0", 2)).error, 0u);
    reg::Key outer;
    ASSERT_EQ(reg::openKey(base_, "Relative", reg::kKeyRead, outer).error, 0u);
    reg::Key inner;
    ASSERT_EQ(reg::openKey(outer, "Inner", reg::kKeyRead, inner).error, 0u);
    reg::Key same;
    // An empty path opens the given key again.
    ASSERT_EQ(reg::openKey(inner, "", reg::kKeyRead, same).error, 0u);
    reg::Value value;
    EXPECT_EQ(reg::queryValue(same, "v", value).error, 0u);
}

// Windows documents 255 characters as the limit; wine takes one more, so the test stays clear of it.
TEST_F(RegistryService, OverlongKeyNamesAreRefused) {
    reg::Key key;
    // For 300 characters the test asks only for some nonzero error and a result key that stays
    // closed.
    EXPECT_EQ(reg::createKey(base_, std::string(255, 'k'), reg::kKeyAllAccess, key).error, 0u);
    reg::Key refused;
    EXPECT_NE(reg::createKey(base_, std::string(300, 'k'), reg::kKeyAllAccess, refused).error, 0u);
    EXPECT_FALSE(refused.isOpen());
}

}  // namespace
