// The fall-backs of the special folders when the shell gives no path: only the POSIX side can
// take a folder away (QM_CSIDL_<number> set to empty text).
#include <gtest/gtest.h>

#include "globals/PathTokens.h"
#include "globals/SpecialFolders.h"
#include "globals/folder_layout.h"
#include "platform/shell_folders.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

// Names the variable for one folder; empty text takes the folder away.
std::string csidl(int number) { return "QM_CSIDL_" + std::to_string(number); }

class MissingFolders : public testing::Test {
protected:
    FolderLayout layout;
    ScopedEnvironment env;
};

// The desktop has no fixed fall-back and comes back empty; documents and common application data
// end in fixed folders.
TEST_F(MissingFolders, EachChainEndsInItsFixedFolder) {
    env.set(csidl(platform::kCsidlDesktop), "");
    env.set(csidl(platform::kCsidlPersonal), "");
    env.set(csidl(platform::kCsidlCommonAppData), "");
    EXPECT_EQ(GetDesktopDir(), "");
    EXPECT_EQ(GetMyDocumentsDir(), "C:\\My Documents\\");
    EXPECT_EQ(GetCommonAppDataDir(), "C:\\Documents and Settings\\All Users\\Application Data\\");
}

// The missing folder's token expands to nothing, leaving only the file name.
TEST_F(MissingFolders, AMissingFolderTakesItsTokenAway) {
    env.set(csidl(platform::kCsidlDesktop), "");
    EXPECT_EQ(ExpandPathTokens("[Desktop]\\notes.txt"), "notes.txt");
    EXPECT_EQ(InsertPathTokens("Z:\\notes.txt"), "Z:\\notes.txt");
}

TEST_F(MissingFolders, FoldersGetOneFinalBackslash) {
    env.set(csidl(platform::kCsidlAppData), "/srv/roaming");
    env.set(csidl(platform::kCsidlLocalAppData), "/");
    EXPECT_EQ(GetSpecialFolderDir(platform::kCsidlAppData), "Z:\\srv\\roaming\\");
    EXPECT_EQ(GetSpecialFolderDir(platform::kCsidlLocalAppData), "Z:\\");
}

// The . and .. segments are resolved before the path is turned into drive Z: form.
TEST_F(MissingFolders, TheTemporaryFolderIsMadeAbsolute) {
    env.set("TMPDIR", "/tmp/a/./b/../c");
    EXPECT_EQ(GetTempDir(), "Z:\\tmp\\a\\c\\");
}

}  // namespace
