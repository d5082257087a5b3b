// The shell folders service, the same contract on both sides of the seam: natively against the
// host's folders, under wine against the prefix's.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/shell_folders.h"

namespace {

// Accepts only paths of the form "X:\..." that platform::expandFileName returns unchanged. The
// size check comes first, so an empty or two-character string fails before path[1] or path[2] is
// read. The first character is not checked.
bool isAbsoluteFolder(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\' && platform::expandFileName(path) == path;
}

TEST(ShellFolders, EveryFolderTheSystemUsesHasAnAbsolutePath) {
    const struct {
        const char* name;
        int csidl;
    } rows[] = {
        {"desktop", platform::kCsidlDesktop},
        {"documents", platform::kCsidlPersonal},
        {"roaming application data", platform::kCsidlAppData},
        {"local application data", platform::kCsidlLocalAppData},
        {"common application data", platform::kCsidlCommonAppData},
        {"program files", platform::kCsidlProgramFiles},
        {"common files", platform::kCsidlProgramFilesCommon},
        {"common documents", platform::kCsidlCommonDocuments},
    };
    // EXPECT rather than ASSERT, so every folder is checked even after one fails, and SCOPED_TRACE
    // puts the row's name on each failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = platform::specialFolderPath(row.csidl);
        EXPECT_TRUE(isAbsoluteFolder(path)) << path;
    }
}

TEST(ShellFolders, FoldersWithoutAPathGiveNothing) {
    const struct {
        const char* name;
        int csidl;
    } rows[] = {
        {"the printers are a virtual folder", 4},
        {"a number the shell does not know", 0x7E},
        {"a negative number", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty string is the only answer for a folder that has no path.
        EXPECT_EQ(platform::specialFolderPath(row.csidl), "");
    }
}

TEST(ShellFolders, FlagBitsAboveTheNumberAreNotPartOfIt) {
    // A flag set above the folder number must give the same path as the number alone, so the
    // service has to mask it off before the lookup.
    constexpr int kCsidlFlagDontVerify = 0x4000;
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlAppData | kCsidlFlagDontVerify),
              platform::specialFolderPath(platform::kCsidlAppData));
}

TEST(ShellFolders, TempPathIsAnAbsoluteFolderWithItsBackslash) {
    const std::string path = platform::tempPath();
    ASSERT_FALSE(path.empty());
    // The temp path must end in a backslash.
    EXPECT_EQ(path.back(), '\\');
    EXPECT_TRUE(isAbsoluteFolder(path)) << path;
}

TEST(ShellFolders, LogicalDrivesHoldTheProgramsDrive) {
    const std::string program = platform::programPath();
    ASSERT_GE(program.size(), 2u);
    // The drive index comes from the first character of the program path: "c:\..." gives 'C' - 'A'
    // = 2, so bit 2 (value 4) must be set. The cast to unsigned char keeps toupper from receiving
    // a negative char.
    const int drive = toupper(static_cast<unsigned char>(program[0])) - 'A';
    ASSERT_GE(drive, 0);
    ASSERT_LT(drive, 26);
    EXPECT_NE(platform::logicalDrives() & (1u << drive), 0u);
    // There are only 26 drive bits, A to Z, so any bit at 26 or above fails.
    EXPECT_EQ(platform::logicalDrives() >> 26, 0u);
}

}  // namespace
