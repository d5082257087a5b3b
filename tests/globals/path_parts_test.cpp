// The parts of a Windows path text: the two folder cuts and the final backslash.
#include <gtest/gtest.h>

#include "globals/PathParts.h"

namespace {

// folderPart cuts after the last backslash or colon, while folderOfPath cuts only after the last
// backslash. So "C:App.exe" gives "C:" and "" respectively.
struct FolderCase {
    const char* name;
    const char* path;
    const char* folderPart;
    const char* folderOfPath;
};

TEST(PathParts, FolderCuts) {
    const FolderCase cases[] = {
        {"file in a folder", "C:\\Tools\\App.exe", "C:\\Tools\\", "C:\\Tools\\"},
        {"folder with its backslash", "C:\\Tools\\", "C:\\Tools\\", "C:\\Tools\\"},
        {"drive root", "C:\\", "C:\\", "C:\\"},
        {"drive-relative file", "C:App.exe", "C:", ""},
        {"bare drive", "D:", "D:", ""},
        {"bare name", "App.exe", "", ""},
        {"empty", "", "", ""},
        {"network share", "\\\\server\\share\\App.exe", "\\\\server\\share\\", "\\\\server\\share\\"},
        {"colon after the last backslash", "Z:\\tmp\\a:b", "Z:\\tmp\\a:", "Z:\\tmp\\"},
        {"forward slashes are no separators", "C:\\a/b/c.txt", "C:\\", "C:\\"},
    };
    for (const FolderCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(folderPart(row.path), row.folderPart);
        EXPECT_EQ(folderOfPath(row.path), row.folderOfPath);
    }
}

// One backslash is appended unless the last character already is one. Only '\' counts, so
// "C:\Logs/" gains one and an empty text becomes "\".
TEST(PathParts, FinalBackslash) {
    const struct {
        const char* name;
        const char* path;
        const char* expected;
    } cases[] = {
        {"added", "C:\\Logs", "C:\\Logs\\"},
        {"kept", "C:\\Logs\\", "C:\\Logs\\"},
        {"two are kept as they are", "C:\\Logs\\\\", "C:\\Logs\\\\"},
        {"after a drive", "D:", "D:\\"},
        {"empty text becomes the root", "", "\\"},
        {"a trailing slash is no backslash", "C:\\Logs/", "C:\\Logs/\\"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(withFinalBackslash(row.path), row.expected);
    }
}

}  // namespace
