// The fall-backs of the special folders when the shell gives no path: only the POSIX side can
// take a folder away (QM_CSIDL_<number> set to empty text).
#include <gtest/gtest.h>

#include "globals/KnownFolders.h"
#include "globals/PathTokens.h"
#include "globals/folder_layout.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "support/TempRegistry.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

// Builds the variable that moves one special folder, named as FolderLayout names it; setting it to
// empty text takes the folder away.
std::string csidl(int number) { return "QM_CSIDL_" + std::to_string(number); }

// Every test starts from the layout's fresh folders; env is declared last, so its settings are
// made on top of the layout's and it is destroyed first.
class MissingFolders : public testing::Test {
protected:
    FolderLayout layout;
    ScopedEnvironment env;
};

// With their folders gone, the desktop has no fall-back and comes back empty, while documents and
// common application data end in fixed paths.
TEST_F(MissingFolders, EachChainEndsInItsFixedFolder) {
    env.set(csidl(platform::kCsidlDesktop), "");
    env.set(csidl(platform::kCsidlPersonal), "");
    env.set(csidl(platform::kCsidlCommonAppData), "");
    EXPECT_EQ(GetDesktopDir(), "");
    EXPECT_EQ(GetMyDocumentsDir(), "C:\\My Documents\\");
    EXPECT_EQ(GetCommonAppDataDir(), "C:\\Documents and Settings\\All Users\\Application Data\\");
}

TEST_F(MissingFolders, CommonApplicationDataFallsBackOnTheRegistry) {
    namespace reg = platform::registry;
    constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    constexpr char kDefault[] = "C:\\Documents and Settings\\All Users\\Application Data\\";
    // The registry is asked only when the shell folder is missing: trailing NULs are dropped and
    // one backslash is added, while empty or blank text falls back on kDefault. The first row's
    // data is 15 bytes, the 14 of the text plus a NUL.
    const struct {
        const char* name;
        uint32_t type;
        std::string data;
        std::string expected;
    } rows[] = {
        {"text gets its backslash", reg::kRegSz, std::string("D:\\Shared Data\0", 15), "D:\\Shared Data\\"},
        {"text with its backslash", reg::kRegSz, "D:\\Shared\\", "D:\\Shared\\"},
        {"expandable text", reg::kRegExpandSz, "D:\\Data", "D:\\Data\\"},
        {"empty text", reg::kRegSz, "", kDefault},
        {"blank text", reg::kRegSz, "  ", kDefault},
    };
    env.set(csidl(platform::kCsidlCommonAppData), "");
    // The registry is made only after the variable is emptied; the first check has no Shell
    // Folders key to read.
    TempRegistry registry;
    EXPECT_EQ(GetCommonAppDataDir(), kDefault) << "no key";

    reg::Key key;
    ASSERT_TRUE(reg::createKey(reg::Key(reg::Root::LocalMachine), kShellFolders, reg::kKeyAllAccess, key).ok());
    EXPECT_EQ(GetCommonAppDataDir(), kDefault) << "no value";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(reg::setValue(key, "Common AppData", row.type, row.data).ok());
        EXPECT_EQ(GetCommonAppDataDir(), row.expected);
    }
    // A value whose type is no text raises EFolderError instead of falling back on kDefault.
    ASSERT_TRUE(reg::setValue(key, "Common AppData", reg::kRegDword, std::string(4, '\0')).ok());
    EXPECT_THROW(GetCommonAppDataDir(), EFolderError);

    // The shell's folder comes first.
    env.unset(csidl(platform::kCsidlCommonAppData));
    // With the variable unset the shell answers again, so the registry value no longer decides;
    // the test only needs a result other than the fixed default.
    EXPECT_NE(GetCommonAppDataDir(), kDefault);
}

// The [Desktop] token and its backslash expand to nothing, and a path is left without a token.
TEST_F(MissingFolders, AMissingFolderTakesItsTokenAway) {
    env.set(csidl(platform::kCsidlDesktop), "");
    EXPECT_EQ(ExpandPathTokens("[Desktop]\\notes.txt"), "notes.txt");
    EXPECT_EQ(InsertPathTokens("Z:\\notes.txt"), "Z:\\notes.txt");
}

// Host paths come back on drive Z: with backslashes and exactly one final backslash, so "/"
// becomes "Z:\".
TEST_F(MissingFolders, FoldersGetOneFinalBackslash) {
    env.set(csidl(platform::kCsidlAppData), "/srv/roaming");
    env.set(csidl(platform::kCsidlLocalAppData), "/");
    EXPECT_EQ(GetSpecialFolderDir(platform::kCsidlAppData), "Z:\\srv\\roaming\\");
    EXPECT_EQ(GetSpecialFolderDir(platform::kCsidlLocalAppData), "Z:\\");
}

// Dot segments are resolved first: /tmp/a/./b/../c becomes /tmp/a/c, then gets the drive and
// backslashes.
TEST_F(MissingFolders, TheTemporaryFolderIsMadeAbsolute) {
    env.set("TMPDIR", "/tmp/a/./b/../c");
    EXPECT_EQ(GetTempDir(), "Z:\\tmp\\a\\c\\");
}

}  // namespace
