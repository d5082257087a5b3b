// The files service: the full-path rule, existence tests and the program's own path, the same
// on both sides of the seam.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/TempFolder.h"

namespace {

// One row of the path table: the label shown by SCOPED_TRACE, the path given to expandFileName,
// and the exact string it must return.
struct PathCase {
    const char* name;
    const char* path;
    const char* expected;
};

// Each row must come back fully normalised. For example, "C:\a\b\..\c" drops "b" and gives
// "C:\a\c", and ".." at the root stays at the root. For a network path, "\\srv\share" counts as
// the root, so the two ".." parts remove "a" and then stop there.
TEST(Files, FullPathRuleOnAbsolutePaths) {
    const PathCase cases[] = {
        {"already full", "C:\\a\\b.txt", "C:\\a\\b.txt"},
        {"dot parts vanish", "C:\\a\\.\\b\\.\\c", "C:\\a\\b\\c"},
        {"parent parts climb", "C:\\a\\b\\..\\c", "C:\\a\\c"},
        {"no climbing above the root", "C:\\..\\..\\a", "C:\\a"},
        {"final backslash stays", "C:\\a\\b\\", "C:\\a\\b\\"},
        {"forward slashes", "C:/a/b", "C:\\a\\b"},
        {"drive root", "D:\\", "D:\\"},
        {"network share is the root", "\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b"},
    };
    for (const PathCase& row : cases) {
        // Names the failing row in the test output, since every row runs inside one test.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::expandFileName(row.path), row.expected);
    }
}

TEST(Files, RelativePathsStartAtTheCurrentFolder) {
    const std::string current = platform::currentDirectory();
    // At least three characters are needed so that substr(0, 3) below yields a drive root such as
    // "C:\".
    ASSERT_GE(current.size(), 3u);
    // A drive root already ends in a backslash and other folders do not, so a backslash is added
    // only when it is missing, which avoids a doubled separator.
    const std::string base = current.back() == '\\' ? current : current + "\\";
    EXPECT_EQ(platform::expandFileName("cfg\\prefs.xml"), base + "cfg\\prefs.xml");
    EXPECT_EQ(platform::expandFileName("prefs.xml"), base + "prefs.xml");
    // A leading backslash means the root of the current drive: with the current folder "C:\work",
    // the result is "C:\top.xml".
    EXPECT_EQ(platform::expandFileName("\\top.xml"), current.substr(0, 3) + "top.xml");
}

TEST(Files, ExistenceTellsFilesFromFolders) {
    TempFolder folder;
    const std::string file = folder.writeFile("prefs.xml", "<x/>");
    EXPECT_TRUE(platform::fileExists(file));
    EXPECT_FALSE(platform::directoryExists(file));
    EXPECT_TRUE(platform::directoryExists(folder.path()));
    EXPECT_FALSE(platform::fileExists(folder.path()));
    EXPECT_FALSE(platform::fileExists(folder.path("missing.xml")));
    // An empty path counts as not existing rather than naming the current folder.
    EXPECT_FALSE(platform::fileExists(""));
}

TEST(Files, ProgramPathNamesThisTestProgram) {
    const std::string program = platform::programPath();
    // The program path is already full, so expanding it must change nothing.
    EXPECT_EQ(platform::expandFileName(program), program);
    EXPECT_TRUE(platform::fileExists(program)) << program;
    // The path must name this test program itself, not the folder that holds it or some other
    // program.
    EXPECT_NE(program.find("platform_tests"), std::string::npos) << program;
}

}  // namespace
