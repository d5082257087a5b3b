// The special folders: results with their final backslash, and the On-USB folders beside the
// program. Natively against folders in a temporary folder, under wine against the prefix's.
#include <gtest/gtest.h>

#include "globals/KnownFolders.h"
#include "globals/folder_layout.h"
#include "globals/location_guard.h"
#include "platform/files.h"
#include "platform/shell_folders.h"

namespace {

// True only for a drive path ("X:" at the start) that ends in a backslash and that expandFileName
// leaves unchanged, meaning no "." or ".." parts remain.
bool isAbsoluteFolder(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && path.back() == '\\' && platform::expandFileName(path) == path;
}

// The platform's own answer, used as the reference the wrappers must equal, with a final backslash
// added when the platform gives none.
std::string shellFolder(int csidl) {
    std::string path = platform::specialFolderPath(csidl);
    if (path.back() != '\\') path += '\\';  // wine ends some folders with one
    return path;
}

// The program's path up to and including its last backslash.
std::string programFolder() {
    const std::string program = platform::programPath();
    return program.substr(0, program.find_last_of('\\') + 1);
}

// The search starts before the folder's own final backslash. For example, "C:\A\B\" (size 7)
// searches from index 5, finds the backslash at 4 and returns "C:\A\".
std::string parentFolder(const std::string& folder) {
    const size_t last = folder.find_last_of('\\', folder.size() - 2);
    return folder.substr(0, last + 1);
}

class KnownFolders : public testing::Test {
protected:
    // Built before each test and removed after it; the special-folder functions answer with its
    // folders.
    FolderLayout layout;
};

TEST_F(KnownFolders, EveryFolderIsAbsoluteWithItsBackslash) {
    const struct {
        const char* name;
        std::string folder;
    } rows[] = {
        {"desktop", GetDesktopDir()},
        {"documents", GetMyDocumentsDir()},
        {"temporary files", GetTempDir()},
        {"common application data", GetCommonAppDataDir()},
        {"roaming application data", GetSpecialFolderDir(platform::kCsidlAppData)},
        {"program files", GetSpecialFolderDir(platform::kCsidlProgramFiles)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(isAbsoluteFolder(row.folder)) << row.folder;
    }
    EXPECT_EQ(GetDesktopDir(), shellFolder(platform::kCsidlDesktop));
    EXPECT_EQ(GetMyDocumentsDir(), shellFolder(platform::kCsidlPersonal));
    EXPECT_EQ(GetCommonAppDataDir(), shellFolder(platform::kCsidlCommonAppData));
}

TEST_F(KnownFolders, AFolderWithoutAPathGivesEmptyText) {
    EXPECT_EQ(GetSpecialFolderDir(4), "");  // the printers: a virtual folder
}

TEST_F(KnownFolders, OnUsbTheFoldersLieBesideTheProgram) {
    // On USB, documents and temporary files move into the program folder's Data subfolder, and
    // common application data into a ProgramData folder beside the program folder.
    const LocationGuard onUsb(plOnUSB);
    const std::string folder = programFolder();
    EXPECT_EQ(GetMyDocumentsDir(), folder + "Data\\Documents\\");
    EXPECT_EQ(GetTempDir(), folder + "Data\\Temp\\");
    EXPECT_EQ(GetCommonAppDataDir(), parentFolder(folder) + "ProgramData\\");
    // Only these three move; the shell's folders stay where they are.
    EXPECT_EQ(GetDesktopDir(), shellFolder(platform::kCsidlDesktop));
}

// Only the exact spelling "[AppExeFolder]" is replaced by the program folder. The result then goes
// through expandFileName, which folds doubled backslashes and "..". Another letter case is not
// replaced and only goes through expandFileName.
TEST(ExpandAppExeFolder, ReplacesTheExactTokenAndMakesThePathAbsolute) {
    const std::string folder = programFolder();
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } rows[] = {
        {"the folder itself", "[AppExeFolder]", folder},
        {"a file in it", "[AppExeFolder]Quillmark.ini", folder + "Quillmark.ini"},
        {"the doubled backslash disappears", "[AppExeFolder]\\Data\\", folder + "Data\\"},
        {"the parent folder", "[AppExeFolder]..\\ProgramData\\", parentFolder(folder) + "ProgramData\\"},
        {"other letter case is no token", "[appexefolder]x", platform::expandFileName("[appexefolder]x")},
        {"no token: the full-path rule alone", "C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExpandAppExeFolder(row.text), row.expected);
    }
}

}  // namespace
