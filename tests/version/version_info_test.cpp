// TVersionInfo on fixture modules: the translation search and its fall-back, the file flags, the
// version numbers from the fixed part or from the split of "FileVersion", re-reading rules.
#include <gtest/gtest.h>

#include "app/Main.h"
#include "platform/files.h"
#include "platform/version_resource_fixtures.h"
#include "support/TempFolder.h"
#include "version/VersionInfo.h"

namespace {

using namespace version_fixtures;

// One field per text accessor, all empty by default, so {} expects every text to be empty.
struct Texts {
    std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTradeMarks,
        OriginalFilename, ProductName, ProductVersion, Comments, FileFlagsText, MajorVersion, MinorVersion, Release,
        Build;
};

// Reads all fifteen texts in field order.
Texts textsOf(const TVersionInfo& info) {
    return {info.CompanyName(),      info.FileDescription(), info.FileVersion(),
            info.InternalName(),     info.LegalCopyright(),  info.LegalTradeMarks(),
            info.OriginalFilename(), info.ProductName(),     info.ProductVersion(),
            info.Comments(),         info.FileFlagsText(),   info.MajorVersion(),
            info.MinorVersion(),     info.Release(),         info.Build()};
}

// Checks field by field, so a failure names the text that differs.
void expectTexts(const TVersionInfo& info, const Texts& expected) {
    const Texts actual = textsOf(info);
    EXPECT_EQ(actual.CompanyName, expected.CompanyName);
    EXPECT_EQ(actual.FileDescription, expected.FileDescription);
    EXPECT_EQ(actual.FileVersion, expected.FileVersion);
    EXPECT_EQ(actual.InternalName, expected.InternalName);
    EXPECT_EQ(actual.LegalCopyright, expected.LegalCopyright);
    EXPECT_EQ(actual.LegalTradeMarks, expected.LegalTradeMarks);
    EXPECT_EQ(actual.OriginalFilename, expected.OriginalFilename);
    EXPECT_EQ(actual.ProductName, expected.ProductName);
    EXPECT_EQ(actual.ProductVersion, expected.ProductVersion);
    EXPECT_EQ(actual.Comments, expected.Comments);
    EXPECT_EQ(actual.FileFlagsText, expected.FileFlagsText);
    EXPECT_EQ(actual.MajorVersion, expected.MajorVersion);
    EXPECT_EQ(actual.MinorVersion, expected.MinorVersion);
    EXPECT_EQ(actual.Release, expected.Release);
    EXPECT_EQ(actual.Build, expected.Build);
}

// What translations.dll is expected to give. The flags are debug and pre-release, and the numbers
// are 4.1.4.1.
const Texts kTranslations = {"Velmora Labs",
                             "Translations fixture",
                             "4.1.4.1",
                             "translations",
                             "Copyright \xA9 Velmora Labs",
                             "Quillmark\x99",
                             "translations.dll",
                             "Quillmark 4",
                             "4.1",
                             "Only in the second translation",
                             "Test, Pre-release version",
                             "4",
                             "1",
                             "4",
                             "1"};

// A generated module with the given string items in one table, and with a fixed part only when
// fixed is given.
std::string moduleWith(const TempFolder& temp, const std::string& name, std::vector<VersionNode> items,
                       std::optional<FixedInfo> fixed, bool translationTable = true) {
    // One string table, 040904E4. The translation table holds the single entry 0x409/1252, and
    // 1252 is 0x04E4, so the entry names that table.
    std::vector<VersionNode> children = {block("StringFileInfo", {block("040904E4", std::move(items))})};
    if (translationTable)
        children.push_back(block("VarFileInfo", {binaryValue("Translation", translations({{0x409, 1252}}))}));
    VersionNode root = block("VS_VERSION_INFO", std::move(children));
    root.type = 0;
    // Without fixed the root carries no value, which is the case in which the numbers come from
    // splitting "FileVersion".
    if (fixed) root.value = fixedFileInfo(*fixed);
    // Returns the path of the written file, which the tests pass to SetFileName.
    return temp.writeFile(name, asText(versionModule(root).bytes));
}

TEST(VersionInfo, ReadsTheFixtureModules) {
    struct Case {
        const char* name;
        std::string module;
        Texts expected;
        bool holdsResource;
    };
    // no_translation.dll shows the fall-back to the default table. flag_0x20_build.dll reports
    // "Special version" even though that flag lies outside its mask, and its numbers come from the
    // fixed part's 16-bit halves. A missing file gives no texts and a size of 0.
    const Case cases[] = {
        {"two translations, Comments only in the second", builtModule("translations.dll"), kTranslations, true},
        {"32-bit module", builtModule("translations32.dll"), kTranslations, true},
        {"no translation table: the default table only",
         builtModule("no_translation.dll"),
         {"Velmora Labs", "", "2.0.0.7", "", "", "", "", "Fallback fixture", "", "", "", "2", "0", "0", "7"},
         true},
        {"only the special-build flag, outside its mask",
         builtModule("flag_0x20_build.dll"),
         {"", "", "9.9.9.9", "", "", "", "", "", "", "", "Special version", "65535", "0", "1", "65534"},
         true},
        {"no version resource", builtModule("no_version.dll"), {}, false},
        {"no such file", builtModule("missing.dll"), {}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TVersionInfo info;
        info.SetFileName(row.module);
        // FileName returns the name as it was set, even for a file that does not exist.
        EXPECT_EQ(info.FileName(), row.module);
        EXPECT_EQ(info.ResourceSize() != 0, row.holdsResource);
        expectTexts(info, row.expected);
    }
}

// L with stroke and a with macron come as their best fit; capital delta, the fi ligature and a CJK
// ideograph have none and come as "?", as the Windows service gives them.
TEST(VersionInfo, TextsOutsideTheCodePageTakeWindowsBestFit) {
    TempFolder temp;
    Bytes units;
    // Each code unit is written as two little-endian bytes, and the last unit, 0, ends the text.
    for (const int unit : {0x0141, int{'o'}, int{'d'}, 0x0101, 0x0394, 0xFB01, 0x65E5, 0}) {
        units.push_back(static_cast<uint8_t>(unit));
        units.push_back(static_cast<uint8_t>(unit >> 8));
    }
    TVersionInfo info;
    const VersionNode company{"CompanyName", 1, units, {}, std::nullopt};
    info.SetFileName(moduleWith(temp, "best_fit.dll", {company}, FixedInfo{}));
    EXPECT_EQ(info.CompanyName(), "Loda???");
}

TEST(VersionInfo, FileFlagsText) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t mask;
        const char* expected;
    };
    // The rows map bits to words: 0x01 Test, 0x02 Pre-release, 0x04 Patched, 0x08 Private, 0x10
    // InfoInferred, 0x20 Special. The words are joined by ", " and followed by " version". Bits
    // above 0x3F give no text.
    const Case cases[] = {
        {"none", 0, 0x3F, ""},
        {"debug is reported as Test", 0x01, 0x3F, "Test version"},
        {"debug and pre-release", 0x03, 0x3F, "Test, Pre-release version"},
        {"patched and private", 0x0C, 0x3F, "Patched, Private version"},
        {"every flag", 0x3F, 0x3F, "Test, Pre-release, Patched, Private, InfoInferred, Special version"},
        {"the mask is not applied", 0x10, 0, "InfoInferred version"},
        {"unknown bits say nothing", 0xFFFFFFC0, 0xFFFFFFFF, ""},
    };
    TempFolder temp;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TVersionInfo info;
        // Each case gets its own file, named after the case.
        info.SetFileName(moduleWith(temp, std::string(row.name) + ".dll", {textValue("FileVersion", "7.7.7.7")},
                                    FixedInfo{.fileVersionMS = 0x00010002,
                                              .fileVersionLS = 0x00030004,
                                              .fileFlagsMask = row.mask,
                                              .fileFlags = row.flags}));
        EXPECT_EQ(info.FileFlagsText(), row.expected);
        // The numbers come from the fixed part, not from the text.
        EXPECT_EQ(info.MajorVersion() + info.MinorVersion() + info.Release() + info.Build(), "1234");
    }
}

TEST(VersionInfo, WithoutTheFixedPartTheNumbersComeFromFileVersion) {
    struct Case {
        const char* name;
        std::optional<std::string> fileVersion;  // nothing: no such item
        const char* major;
        const char* minor;
        const char* release;
        const char* build;
    };
    // The first three dot-separated parts fill major, minor and release, and everything after the
    // third dot goes to build. With fewer parts, the last one still goes to build and the parts in
    // between stay empty: "4.1" gives major 4 and build 1. Parts split at dots are trimmed, but a
    // text with no dot stays whole.
    const Case cases[] = {
        {"four numbers", "4.1.4.1", "4", "1", "4", "1"},
        {"two numbers", "4.1", "4", "", "", "1"},
        {"one number", "4", "", "", "", "4"},
        {"text after the last number", "4.1.4.1 beta", "4", "1", "4", "1 beta"},
        {"blanks around the parts are trimmed", " 4 . 1 .\t4. 1 ", "4", "1", "4", "1"},
        {"a last part without a dot stays whole", " 4 ", "", "", "", " 4 "},
        {"more than four parts", "1.2.3.4.5", "1", "2", "3", "4.5"},
        {"empty parts", "..", "", "", "", ""},
        {"empty text", "", "", "", "", ""},
        {"no such item", std::nullopt, "", "", "", ""},
    };
    TempFolder temp;
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<VersionNode> items = {textValue("CompanyName", "Velmora Labs")};
        if (row.fileVersion) items.push_back(textValue("FileVersion", *row.fileVersion));
        TVersionInfo info;
        // Each case needs its own file name, because setting the same name again reads nothing
        // new.
        info.SetFileName(moduleWith(temp, "split" + std::to_string(index++) + ".dll", items, std::nullopt));
        EXPECT_EQ(info.CompanyName(), "Velmora Labs");
        // Without a fixed part there are no flags, so the flag text stays empty.
        EXPECT_EQ(info.FileFlagsText(), "");
        EXPECT_EQ(info.MajorVersion(), row.major);
        EXPECT_EQ(info.MinorVersion(), row.minor);
        EXPECT_EQ(info.Release(), row.release);
        EXPECT_EQ(info.Build(), row.build);
    }
}

// A fixed part cut to 40 bytes is ignored completely: its flags give no text, and the numbers come
// from "5.6" as major 5 and build 6.
TEST(VersionInfo, AFixedPartCutShortCountsAsNone) {
    TempFolder temp;
    VersionNode root =
        block("VS_VERSION_INFO", {block("StringFileInfo", {block("040904E4", {textValue("FileVersion", "5.6")})})});
    root.type = 0;
    root.value = fixedFileInfo({.fileVersionMS = 0x00010002, .fileVersionLS = 0x00030004, .fileFlags = 0x3F});
    root.value.resize(40);  // flags there, the rest missing
    TVersionInfo info;
    info.SetFileName(temp.writeFile("partial.dll", asText(versionModule(root).bytes)));
    EXPECT_EQ(info.FileFlagsText(), "");
    EXPECT_EQ(info.MajorVersion(), "5");
    EXPECT_EQ(info.Build(), "6");
}

// Each item is searched through the translations in table order. Comments is found in the first,
// CompanyName in the second, which has it before the third does, ProductName only in the third,
// and FileDescription in none. The lower-case block names are still found.
TEST(VersionInfo, EachItemTakesTheFirstTranslationThatHasIt) {
    TempFolder temp;
    VersionNode root =
        block("VS_VERSION_INFO",
              {block("StringFileInfo",
                     {block("04070000", {textValue("CompanyName", "Third"), textValue("ProductName", "Third")}),
                      block("040904e4", {textValue("CompanyName", "Second"), textValue("Comments", "Second")}),
                      block("0c0a04e4", {textValue("Comments", "First")})}),
               block("VarFileInfo",
                     {binaryValue("Translation", translations({{0x0C0A, 0x04E4}, {0x0409, 0x04E4}, {0x0407, 0}}))})});
    root.type = 0;
    root.value = fixedFileInfo({});
    TVersionInfo info;
    info.SetFileName(temp.writeFile("order.dll", asText(versionModule(root).bytes)));
    EXPECT_EQ(info.Comments(), "First");
    EXPECT_EQ(info.CompanyName(), "Second");
    EXPECT_EQ(info.ProductName(), "Third");
    EXPECT_EQ(info.FileDescription(), "");
}

TEST(VersionInfo, AnEmptyTranslationTableFindsNothing) {
    TempFolder temp;
    VersionNode root = block("VS_VERSION_INFO",
                             {block("StringFileInfo", {block("040904E4", {textValue("CompanyName", "Velmora Labs")})}),
                              block("VarFileInfo", {binaryValue("Translation", {0x09, 0x04, 0xE4})})});
    root.type = 0;
    root.value = fixedFileInfo({});
    TVersionInfo info;
    info.SetFileName(temp.writeFile("empty.dll", asText(versionModule(root).bytes)));
    EXPECT_NE(info.ResourceSize(), 0u);
    EXPECT_EQ(info.CompanyName(), "");
}

// Setting the same string again keeps the old texts, even though the file was rewritten in
// between.
TEST(VersionInfo, SettingTheSameNameReadsNothing) {
    TempFolder temp;
    const std::string path = moduleWith(temp, "module.dll", {textValue("CompanyName", "Before")}, FixedInfo{});
    TVersionInfo info;
    info.SetFileName(path);
    ASSERT_EQ(info.CompanyName(), "Before");

    moduleWith(temp, "module.dll", {textValue("CompanyName", "After")}, FixedInfo{});
    info.SetFileName(path);
    EXPECT_EQ(info.CompanyName(), "Before");
    // Another spelling of the same file is another name.
    info.SetFileName(temp.path("sub\\..\\module.dll"));
    EXPECT_EQ(info.CompanyName(), "After");
}

// Switching to a module without the resource empties every text and the size.
TEST(VersionInfo, AFileWithoutTheResourceClearsTheTextsOfTheOneBefore) {
    TVersionInfo info;
    info.SetFileName(builtModule("translations.dll"));
    ASSERT_EQ(info.CompanyName(), "Velmora Labs");
    info.SetFileName(builtModule("no_version.dll"));
    EXPECT_EQ(info.ResourceSize(), 0u);
    expectTexts(info, {});
}

// A default-made TVersionInfo, and the one inside TMainWin, both name the running program's own
// file.
TEST(VersionInfo, ReadsTheProgramsOwnFileWhenCreated) {
    const TVersionInfo info;
    EXPECT_EQ(info.FileName(), platform::programPath());
    const TMainWin form("RegisterQuillmark.exe");
    EXPECT_EQ(form.VersionInfo.FileName(), platform::programPath());
}

}  // namespace
