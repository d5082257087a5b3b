// Path tokens in both directions: every row of the table, the order in which nested folders are
// matched, letter case, and the generic spelling of the CSIDL tokens with its limits.
#include <gtest/gtest.h>

#include "globals/KnownFolders.h"
#include "globals/PathTokens.h"
#include "globals/folder_layout.h"
#include "globals/location_guard.h"
#include "platform/ansi_text.h"
#include "platform/shell_folders.h"

namespace {

// A local path and its portable form with tokens. Round-trip rows must convert exactly in both
// directions.
struct TokenCase {
    const char* name;
    std::string path;
    std::string portable;
};

class PathTokens : public testing::Test {
protected:
    // rfind at position 0 tests for a prefix. The temp check ignores letter case because the
    // platform may spell the two folders in different case.
    void SetUp() override {
        // The layout's nesting is what the order cases below rely on.
        ASSERT_EQ(commonFiles.rfind(programFiles, 0), 0u) << commonFiles;
        ASSERT_EQ(platform::ansiUpperCase(temp).rfind(platform::ansiUpperCase(localAppData), 0), 0u) << temp;
    }

    static std::string folder(int csidl) { return GetSpecialFolderDir(csidl); }

    // Declared before the folder strings, so the layout exists when the members below are
    // initialised in declaration order.
    FolderLayout layout;
    const std::string documents = GetMyDocumentsDir();
    const std::string desktop = GetDesktopDir();
    const std::string temp = GetTempDir();
    const std::string programFiles = folder(platform::kCsidlProgramFiles);
    const std::string commonFiles = folder(platform::kCsidlProgramFilesCommon);
    const std::string commonDocuments = folder(platform::kCsidlCommonDocuments);
    const std::string appData = folder(platform::kCsidlAppData);
    const std::string localAppData = folder(platform::kCsidlLocalAppData);
    const std::string commonAppData = folder(platform::kCsidlCommonAppData);
};

// [My Documents], [Desktop], [TEMP] and [CSIDL-PROGRAM-FILES] keep a backslash after the token.
// The other CSIDL tokens absorb the folder's final backslash, so appData + "App" becomes
// "[CSIDL-APPDATA]App". A folder name without its final backslash is not matched.
TEST_F(PathTokens, KnownFoldersBecomeTokensAndComeBack) {
    const TokenCase rows[] = {
        {"documents", documents + "Notes.txt", "[My Documents]\\Notes.txt"},
        {"desktop", desktop + "a\\b", "[Desktop]\\a\\b"},
        {"temporary files", temp + "x.tmp", "[TEMP]\\x.tmp"},
        {"program files", programFiles + "Tool\\t.exe", "[CSIDL-PROGRAM-FILES]\\Tool\\t.exe"},
        {"common documents", commonDocuments + "Shared\\", "[CSIDL-COMMON-DOCUMENTS]Shared\\"},
        {"roaming application data", appData + "App\\x.ini", "[CSIDL-APPDATA]App\\x.ini"},
        {"local application data", localAppData + "App\\", "[CSIDL-LOCAL-APPDATA]App\\"},
        {"common application data", commonAppData + "Velmora Labs\\", "[CSIDL-COMMON-APPDATA]Velmora Labs\\"},
        {"the folder alone", appData, "[CSIDL-APPDATA]"},
        {"every occurrence", appData + "a;" + documents + "b", "[CSIDL-APPDATA]a;[My Documents]\\b"},
        {"no known folder", "Q:\\Elsewhere\\x.txt", "Q:\\Elsewhere\\x.txt"},
        {"a folder's name without its backslash", appData.substr(0, appData.size() - 1),
         appData.substr(0, appData.size() - 1)},
        {"empty", "", ""},
    };
    for (const TokenCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InsertPathTokens(row.path), row.portable);
        EXPECT_EQ(ExpandPathTokens(row.portable), row.path);
    }
}

// Where one folder lies inside another, the row tried first wins. Common Files therefore becomes
// the Program Files token plus the rest of its path, and the temporary folder keeps [TEMP] rather
// than local application data. An upper-cased path still matches, and its remainder keeps its
// case.
TEST_F(PathTokens, EarlierRowsWinWhereFoldersNest) {
    const TokenCase rows[] = {
        {"common files lie in program files", commonFiles + "x.dll",
         "[CSIDL-PROGRAM-FILES]\\" + commonFiles.substr(programFiles.size()) + "x.dll"},
        {"the temporary folder lies in local application data", temp + "t.tmp", "[TEMP]\\t.tmp"},
        {"and in lower case", platform::ansiUpperCase(commonFiles) + "x",
         "[CSIDL-PROGRAM-FILES]\\" + platform::ansiUpperCase(commonFiles.substr(programFiles.size())) + "x"},
    };
    for (const TokenCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InsertPathTokens(row.path), row.portable);
    }
    // The token of Common Files is still understood when a stored path holds it.
    EXPECT_EQ(ExpandPathTokens("[CSIDL-PROGRAM-FILES-COMMON]x.dll"), commonFiles + "x.dll");
}

// Folders match in any letter case when tokens are inserted, and tokens match in any case when
// expanded.
TEST_F(PathTokens, FoldersAndTokensMatchInAnyLetterCase) {
    std::string lowerAppData = appData;
    for (char& c : lowerAppData) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(InsertPathTokens(lowerAppData + "App"), "[CSIDL-APPDATA]App");
    EXPECT_EQ(InsertPathTokens(platform::ansiUpperCase(documents) + "A"), "[My Documents]\\A");
    EXPECT_EQ(ExpandPathTokens("[csidl-appdata]App"), appData + "App");
    EXPECT_EQ(ExpandPathTokens("[my documents]\\a"), documents + "a");
}

TEST_F(PathTokens, ExpansionKeepsWhatFollowsTheToken) {
    // The token already stands for the final backslash.
    EXPECT_EQ(ExpandPathTokens("[CSIDL-APPDATA]\\App"), appData + "\\App");
    // [TEMP] is spelled with a backslash after it, so the backslash goes with the token and is not
    // doubled.
    EXPECT_EQ(ExpandPathTokens("x[TEMP]\\y"), "x" + temp + "y");
    // Tokens that no operation here expands.
    EXPECT_EQ(ExpandPathTokens("[AppExeFolder]x;[ExeDrive]\\y"), "[AppExeFolder]x;[ExeDrive]\\y");
}

// A generic "[CSIDL" token with blanks or underscores is respelled with hyphens and then expanded.
// Per the rows, this respelling covers the text up to the first ']' and needs the capitals there.
// Once respelled, every copy is replaced in any letter case. An unknown name is only respelled,
// and without a closing bracket nothing changes.
TEST_F(PathTokens, GenericCsidlTokensAndTheirLimits) {
    const TokenCase rows[] = {
        {"underscores", "[CSIDL_APPDATA]App\\x.ini", appData + "App\\x.ini"},
        {"blanks", "[CSIDL LOCAL APPDATA]x", localAppData + "x"},
        {"blanks and underscores", "[CSIDL_COMMON APPDATA]x", commonAppData + "x"},
        {"the head is replaced wherever it occurs", "[CSIDL_APPDATA]a;[csidl_appdata]b",
         appData + "a;" + appData + "b"},
        {"the head needs the capitals", "[csidl_appdata]x", "[csidl_appdata]x"},
        {"the head ends at the first bracket", "[TEMP]\\a;[CSIDL_APPDATA]b", temp + "a;[CSIDL_APPDATA]b"},
        {"what stands before the token is part of the head", "My Notes_[CSIDL_APPDATA]x", "My-Notes-" + appData + "x"},
        {"no closing bracket", "[CSIDL_APPDATA", "[CSIDL_APPDATA"},
        {"an unknown name is only respelled", "[CSIDL_FONTS]x", "[CSIDL-FONTS]x"},
    };
    for (const TokenCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExpandPathTokens(row.path), row.portable);
    }
}

// On USB the same tokens stand for the folders beside the program. The temporary folder must
// differ from the normal one for this to prove anything.
TEST_F(PathTokens, OnUsbTheTokensStandForTheFoldersBesideTheProgram) {
    const LocationGuard onUsb(plOnUSB);
    const std::string usbTemp = GetTempDir();
    ASSERT_NE(usbTemp, temp);
    EXPECT_EQ(InsertPathTokens(usbTemp + "a"), "[TEMP]\\a");
    EXPECT_EQ(ExpandPathTokens("[My Documents]\\a"), GetMyDocumentsDir() + "a");
}

}  // namespace
