// The configuration import against a fresh registry: what each kind of element writes, where and
// as what; files that are refused; the store's failures; the binary size limit; listed paths.
// Natively this is our registry with libxml2, under wine the real registry with MSXML.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "globals/PathTokens.h"
#include "import/ImpExpRegXML.h"
#include "platform/application.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "settings/ConfigManager.h"
#include "settings/SectionNames.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

// The application title set in SetUp; every import box is expected to carry it as caption.
constexpr char kTitle[] = "Register Quillmark";
// The style every import box is expected to carry, compared whole.
constexpr uint32_t kImportStyle = 0x10010;
// Opens every failure message; the tests use sizeof minus one to leave out the terminating NUL.
constexpr char kErrorHead[] = "Could not import the program configuration due to the following error:\r\n";
// Declaration and document type line; without the DOCTYPE line the import refuses the file, as the
// unreadable-file rows show.
constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Quillmark_Preferences>\n";

// Wraps a body in the root and product elements, so a case writes only its scope elements.
std::string preferences(const std::string& productBody) {
    return std::string(kHeader) + "<Quillmark_Preferences>\n<Quillmark>\n" + productBody +
           "\n</Quillmark>\n</Quillmark_Preferences>\n";
}

// Turns a value into text that the expectations can spell out, with its type as prefix.
std::string describe(const reg::Value& value) {
    switch (value.type) {
        // The four bytes are read from last to first, each shifted in below the earlier ones, so
        // byte 0 is the lowest: 32 00 00 00 gives 50, and FF FF FF FF gives -1 through the
        // int32_t. Data of any other size shows as 0.
        case reg::kRegDword: {
            int32_t number = 0;
            if (value.data.size() == 4)
                for (int i = 3; i >= 0; --i)
                    number = static_cast<int32_t>(static_cast<uint32_t>(number) << 8 |
                                                  static_cast<unsigned char>(value.data[i]));
            return "dword:" + std::to_string(number);
        }
        case reg::kRegSz: {
            // Trailing NULs are stripped so a stored terminator does not show in the expectation.
            std::string text = value.data;
            while (!text.empty() && text.back() == '\0') text.pop_back();
            return "sz:" + text;
        }
        // Two lower-case hex digits per byte with commas between: 0A 1B 2C becomes hex:0a,1b,2c,
        // and no data gives just hex:. digits holds a comma, two digits and the NUL.
        case reg::kRegBinary: {
            std::string hex = "hex:";
            char digits[4];
            for (size_t i = 0; i < value.data.size(); ++i) {
                std::snprintf(digits, sizeof digits, i ? ",%02x" : "%02x", static_cast<unsigned char>(value.data[i]));
                hex += digits;
            }
            return hex;
        }
        default: return "type " + std::to_string(value.type);
    }
}

// Every key below the product key as "HIVE|path" and every value as "HIVE|path|name=value", in
// the registry's own order of subkeys; the product key itself has the empty path.
void dump(const reg::Key& key, const std::string& prefix, std::vector<std::string>& out) {
    // The key's own line comes first, then its values in plain byte order of their names, so upper
    // case sorts before lower case: B1 precedes I1 and Other precedes file 0. Subkeys follow in
    // the registry's order, each with its whole subtree.
    out.push_back(prefix);
    std::vector<std::string> names;
    ASSERT_TRUE(reg::valueNames(key, names).ok());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        reg::Value value;
        ASSERT_TRUE(reg::queryValue(key, name, value).ok());
        out.push_back(prefix + "|" + name + "=" + describe(value));
    }
    std::vector<std::string> subkeys;
    ASSERT_TRUE(reg::subKeyNames(key, subkeys).ok());
    for (const std::string& subkey : subkeys) {
        reg::Key child;
        ASSERT_TRUE(reg::openKey(key, subkey, reg::kKeyRead, child).ok());
        // Only the bare hive prefix, four characters with no bar, joins its subkey with a bar;
        // deeper keys join with a backslash: HKCU, then HKCU|$Unknown, then HKCU|$Unknown\Custom
        // Group.
        dump(child,
             prefix.find('|') == std::string::npos && prefix.size() == 4 ? prefix + "|" + subkey
                                                                         : prefix + "\\" + subkey,
             out);
    }
}

// Both hives in turn, read-only; a hive without the product key adds nothing, so an empty result
// means neither hive has it.
std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (const auto& [root, hive] :
         {std::pair{reg::Root::CurrentUser, "HKCU"}, std::pair{reg::Root::LocalMachine, "HKLM"}}) {
        reg::Key product;
        if (reg::openKey(reg::Key(root), ProductKey, reg::kKeyRead, product).ok()) dump(product, hive, out);
    }
    return out;
}

// Each test gets a fresh registry, folder and box recorder; SetUp sets the title before a new
// ConfigMgr is made.
class ImportPrefs : public testing::Test {
protected:
    void SetUp() override {
        platform::application::initialize();
        platform::application::setTitle(kTitle);
        ConfigMgr = std::make_unique<TConfigManager>();
    }
    // PathValueNames is cleared so a list set by one test does not reach the next.
    void TearDown() override {
        ConfigMgr.reset();
        PathValueNames.clear();
    }

    // Writes the document to prefs.xml in the test folder, replacing any earlier one, and returns
    // what ImportPrefsXML reports.
    bool importText(const std::string& document) { return ImportPrefsXML(folder.writeFile("prefs.xml", document)); }

    // Exactly one box, with the given text and the title, style and owner every import box shares.
    void expectOneImportBox(const std::string& text) {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, text);
        EXPECT_EQ(boxes.boxes()[0].caption, kTitle);
        EXPECT_EQ(boxes.boxes()[0].style, kImportStyle);
        EXPECT_EQ(boxes.boxes()[0].owner, platform::BoxOwner::ForegroundWindow);
    }

    TempRegistry registry;
    TempFolder folder;
    MessageBoxRecorder boxes;
};

// expected is the dump of both hives after the import, in the order stored() produces.
struct WalkCase {
    const char* name;
    std::string body;  // inside the product element
    std::vector<std::string> expected;
};

TEST_F(ImportPrefs, WhatEachElementWrites) {
    // Reading rules the rows pin down: underscores in names become blanks; integers take $ or 0x
    // hex ($0032 is 50, 0x1F is 31) and a leading blank, but a trailing blank or letters give 0; a
    // boolean is 1 for any number but 0 and 0 for true; binary digits may be split by blanks, a
    // single dash or an underscore, and an odd last digit is dropped.
    const WalkCase cases[] = {
        {"the format's worked example",
         "<PerUserRoam>\n"
         "  <Uses type=\"integer\">37</Uses>\n"
         "  <Delays>\n"
         "    <High_Speed_Timer type=\"boolean\">1</High_Speed_Timer>\n"
         "    <Text_Delay type=\"integer\">$0032</Text_Delay>\n"
         "  </Delays>\n"
         "  <Miscellaneous><Sort_Ascend type=\"boolean\">0</Sort_Ascend></Miscellaneous>\n"
         "</PerUserRoam>\n"
         "<PerUserNonRoam>\n"
         "  <File_Paths><Logs_Path type=\"string\">[CSIDL-APPDATA]Velmora_Labs\\Logs\\</Logs_Path></File_Paths>\n"
         "  <Custom_Group><Window_State type=\"binary\">0A 1B 2C</Window_State></Custom_Group>\n"
         "</PerUserNonRoam>",
         {"HKCU", "HKCU|Uses=dword:37", "HKCU|$Unknown", "HKCU|$Unknown\\Custom Group",
          "HKCU|$Unknown\\Custom Group|Window State=hex:0a,1b,2c", "HKCU|Delays",
          "HKCU|Delays|High Speed Timer=dword:1", "HKCU|Delays|Text Delay=dword:50", "HKCU|File Paths",
          "HKCU|File Paths|Logs Path=sz:[CSIDL-APPDATA]Velmora Labs\\Logs\\", "HKCU|Miscellaneous",
          "HKCU|Miscellaneous|Sort Ascend=dword:0"}},
        {"names decode, sections keep the table's spelling",
         "<PerUserRoam><cust_commands><Show_0x5B_All_0x5D_ type=\"string\">D:\\Data_Files</Show_0x5B_All_0x5D_>"
         "</cust_commands></PerUserRoam>",
         {"HKCU", "HKCU|Cust Commands", "HKCU|Cust Commands|Show[All]=sz:D:\\Data Files"}},
        {"texts decode after XML's escapes",
         "<PerUserRoam><General><A type=\"string\">&amp;amp;lt;</A><B type=\"string\">&amp;#34;x&amp;#34;</B>"
         "<C type=\"string\">$lt;b$gt;&amp;pos;</C></General></PerUserRoam>",
         {"HKCU", "HKCU|General", "HKCU|General|A=sz:&lt;", "HKCU|General|B=sz:\"x\"", "HKCU|General|C=sz:<b>'"}},
        {"integers and booleans",
         "<PerUserRoam><General>"
         "<I1 type=\"integer\"> 12</I1><I2 type=\"integer\">12 </I2><I3 type=\"integer\">0x1F</I3>"
         "<I4 type=\"integer\">abc</I4><I5 type=\"integer\">$FFFFFFFF</I5><I6 type=\"integer\"/>"
         "<B1 type=\"boolean\">true</B1><B2 type=\"boolean\">-1</B2><B3 type=\"boolean\">2</B3>"
         "<B4 type=\"boolean\">0</B4>"
         "</General></PerUserRoam>",
         {"HKCU", "HKCU|General", "HKCU|General|B1=dword:0", "HKCU|General|B2=dword:1", "HKCU|General|B3=dword:1",
          "HKCU|General|B4=dword:0", "HKCU|General|I1=dword:12", "HKCU|General|I2=dword:0", "HKCU|General|I3=dword:31",
          "HKCU|General|I4=dword:0", "HKCU|General|I5=dword:-1", "HKCU|General|I6=dword:0"}},
        {"binary texts",
         "<PerUserRoam><Backup>"
         "<A type=\"binary\">0a1B 2c</A><B type=\"binary\">0A-1B</B><C type=\"binary\">0A-1B-2C</C>"
         "<D type=\"binary\">0A1B2</D><E type=\"binary\"></E><F type=\"binary\">0A_1B</F>"
         "</Backup></PerUserRoam>",
         {"HKCU", "HKCU|Backup", "HKCU|Backup|A=hex:0a,1b,2c", "HKCU|Backup|B=hex:0a,1b", "HKCU|Backup|D=hex:0a,1b",
          "HKCU|Backup|E=hex:", "HKCU|Backup|F=hex:0a,1b"}},
        {"subkeys for known, unknown and skipped key names",
         "<PerUserRoam>"
         "<files><file_0 type=\"string\">a</file_0></files>"
         "<Foo><X type=\"integer\">1</X></Foo>"
         "<schedules><X type=\"integer\">2</X></schedules>"
         "<Schedules><X type=\"integer\">3</X></Schedules>"
         "<_0x24_Temp><X type=\"integer\">4</X></_0x24_Temp>"
         "<My_0x24_unknown_Key><X type=\"integer\">5</X></My_0x24_unknown_Key>"
         "</PerUserRoam>",
         {"HKCU", "HKCU|$Unknown", "HKCU|$Unknown\\Foo", "HKCU|$Unknown\\Foo|X=dword:1", "HKCU|$Unknown\\schedules",
          "HKCU|$Unknown\\schedules|X=dword:2", "HKCU|Files", "HKCU|Files|file 0=sz:a"}},
        {"scopes by exact name; values straight under a scope go to the product key",
         "<PerUserroam><Uses type=\"integer\">1</Uses></PerUserroam>"
         "<PerMachine><Uses type=\"integer\">2</Uses><Delays><Text_Delay type=\"integer\">3</Text_Delay></Delays>"
         "</PerMachine>"
         "<PerUserRoam><Delays><Text_Delay type=\"integer\">4</Text_Delay></Delays></PerUserRoam>",
         {"HKCU", "HKCU|Uses=dword:1", "HKCU|Delays", "HKCU|Delays|Text Delay=dword:4", "HKLM", "HKLM|Uses=dword:2",
          "HKLM|Delays", "HKLM|Delays|Text Delay=dword:3"}},
        {"values without a known type are not imported",
         "<PerUserRoam><General><A>1</A><B type=\"Integer\">2</B><C type=\"dword\">3</C><D type=\"\">4</D>"
         "<E kind=\"integer\">5</E></General></PerUserRoam>",
         {"HKCU", "HKCU|General"}},
        {"a text that is not a text element is empty",
         "<PerUserRoam><General><A type=\"string\"><![CDATA[cdata]]></A><B type=\"string\">  </B>"
         "<C type=\"integer\"><![CDATA[7]]></C><D type=\"string\">x<!--c-->y</D></General></PerUserRoam>",
         {"HKCU", "HKCU|General", "HKCU|General|A=sz:", "HKCU|General|B=sz:", "HKCU|General|C=dword:0",
          "HKCU|General|D=sz:"}},
        {"keys do not nest",
         "<PerUserRoam><General><Inner type=\"string\"><Deeper type=\"string\">x</Deeper></Inner></General>"
         "</PerUserRoam>",
         {"HKCU", "HKCU|General", "HKCU|General|Inner=sz:"}},
        {"a key holding only a comment is created; an empty one is not",
         "<PerUserRoam><Network><!-- nothing yet --></Network><Printer/><Startup></Startup></PerUserRoam>",
         {"HKCU", "HKCU|Network"}},
        {"a later value overwrites an earlier one; keys repeat",
         "<PerUserRoam><Delays><Text_Delay type=\"integer\">1</Text_Delay><Text_Delay type=\"integer\">2</Text_Delay>"
         "</Delays><Delays><Text_Delay type=\"integer\">3</Text_Delay></Delays></PerUserRoam>",
         {"HKCU", "HKCU|Delays", "HKCU|Delays|Text Delay=dword:3"}},
        {"a text directly in the product element is no scope",
         "<PerUserRoam><Uses type=\"integer\">1</Uses></PerUserRoam>"
         "<Stray type=\"integer\">9</Stray>",
         {"HKCU", "HKCU|Uses=dword:1"}},
        {"a cfgAll key is the product key itself",
         "<PerUserRoam><cfgAll><Uses type=\"integer\">5</Uses></cfgAll></PerUserRoam>",
         {"HKCU", "HKCU|Uses=dword:5"}},
        {"names and texts arrive in the ANSI code page, '?' for what it lacks",
         "<PerUserRoam><General><Caf\xC3\xA9_\xE4\xB8\xAD type=\"string\">\xE2\x82\xAC "
         "\xF0\x9F\x98\x80</Caf\xC3\xA9_\xE4\xB8\xAD>"
         "</General></PerUserRoam>",
         {"HKCU", "HKCU|General", "HKCU|General|Caf\xE9 ?=sz:\x80 ?"}},
        {"path tokens are written as they are",
         "<PerUserNonRoam><File_Paths><Images_Path type=\"string\">[My Documents]\\Images\\</Images_Path>"
         "</File_Paths></PerUserNonRoam>",
         {"HKCU", "HKCU|File Paths", "HKCU|File Paths|Images Path=sz:[My Documents]\\Images\\"}},
    };
    // Other rows: a key with an unlisted name lands under $Unknown; Integer, dword or a missing
    // type attribute imports nothing; CDATA or text split by a comment reads as empty; a value
    // with child elements is empty and its children are ignored; an element holding only a comment
    // still makes its key; UTF-8 text arrives in the ANSI code page with ? for what it lacks; path
    // tokens are stored unexpanded.
    for (const WalkCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A registry per row, made after the fixture's, so each row's dump shows only its own
        // import.
        TempRegistry fresh;
        // Every row imports successfully and shows no box.
        EXPECT_TRUE(importText(preferences(row.body)));
        EXPECT_EQ(stored(), row.expected);
        EXPECT_TRUE(boxes.boxes().empty());
        // Cleared so one row's boxes do not count against the next.
        boxes.clear();
    }
}

// The final Uses is 2, which only the last child, the lower-case product element, writes; the
// other bodies and the stray root-level value would give 1 or 7, and the comment among the
// children raises no box.
TEST_F(ImportPrefs, RootLevelChoices) {
    const std::string body = "<PerUserRoam><Uses type=\"integer\">1</Uses></PerUserRoam>";
    const std::string document = std::string(kHeader) +
                                 "<Quillmark_Preferences>\n"
                                 "<!-- a comment -->\n"
                                 "<Tindell>" +
                                 body +
                                 "</Tindell>\n"
                                 "<Uses type=\"integer\">7</Uses>\n"
                                 "<QUILLMARK>" +
                                 body +
                                 "</QUILLMARK>\n"
                                 "<quillmark><PerUserRoam><Uses type=\"integer\">2</Uses></PerUserRoam></quillmark>\n"
                                 "</Quillmark_Preferences>\n";
    EXPECT_TRUE(importText(document));
    EXPECT_EQ(stored(), (std::vector<std::string>{"HKCU", "HKCU|Uses=dword:2"}));
    EXPECT_TRUE(boxes.boxes().empty());
}

// Both entities, one for a local file and one for a loopback web address, expand to nothing: A
// stays empty and B keeps only its brackets, yet the import still succeeds.
TEST_F(ImportPrefs, ExternalEntitiesNeverReachTheRegistry) {
    folder.writeFile("secret.txt", "SECRET");
    const std::string file = (folder.host() / "secret.txt").generic_string();
    const std::string url = "file://" + std::string(file.front() == '/' ? "" : "/") + file;
    EXPECT_TRUE(importText(std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE Quillmark_Preferences [\n") +
                           "<!ENTITY leak SYSTEM \"" + url +
                           "\">\n<!ENTITY web SYSTEM \"http://127.0.0.1:9/x\">\n]>\n"
                           "<Quillmark_Preferences><Quillmark><PerUserRoam><General>"
                           "<A type=\"string\">&leak;</A><B type=\"string\">[&leak;&web;]</B>"
                           "</General></PerUserRoam></Quillmark></Quillmark_Preferences>"));
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"HKCU", "HKCU|General", "HKCU|General|A=sz:", "HKCU|General|B=sz:[]"}));
}

// An import only adds and overwrites: A, absent from the second file, keeps 1 while B becomes 3.
TEST_F(ImportPrefs, ValuesTheFileDoesNotMentionStay) {
    EXPECT_TRUE(
        importText(preferences("<PerUserRoam><Delays><A type=\"integer\">1</A><B type=\"integer\">2</B>"
                               "</Delays></PerUserRoam>")));
    EXPECT_TRUE(importText(preferences("<PerUserRoam><Delays><B type=\"integer\">3</B></Delays></PerUserRoam>")));
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"HKCU", "HKCU|Delays", "HKCU|Delays|A=dword:1", "HKCU|Delays|B=dword:3"}));
}

// Without a product element not even the product key is made, in either hive.
TEST_F(ImportPrefs, WithoutAProductElementNothingHappens) {
    EXPECT_TRUE(importText(std::string(kHeader) + "<Quillmark_Preferences><!-- empty --></Quillmark_Preferences>"));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(boxes.boxes().empty());
}

// owner is the name the refusal box gives for the file's program.
struct ForeignCase {
    const char* name;
    std::string document;
    std::string owner;
};

// The owner is the declaration's name when that is foreign, else the root's, less _Preferences and
// with underscores as blanks; the lower-case root has no matching suffix and is kept whole. The
// import still returns true, but nothing is written.
TEST_F(ImportPrefs, ForeignFilesAreRefusedAndNothingIsWritten) {
    const std::string body = "<Quillmark><PerUserRoam><Uses type=\"integer\">1</Uses></PerUserRoam></Quillmark>";
    const ForeignCase cases[] = {
        {"another edition", "<!DOCTYPE Tindell_Preferences><Tindell_Preferences>" + body + "</Tindell_Preferences>",
         "Tindell"},
        {"root in lower case",
         "<!DOCTYPE Quillmark_Preferences><quillmark_preferences>" + body + "</quillmark_preferences>",
         "quillmark preferences"},
        {"another tool", "<!DOCTYPE My_Tool_Preferences><My_Tool_Preferences>" + body + "</My_Tool_Preferences>",
         "My Tool"},
        {"only the declaration differs",
         "<!DOCTYPE Tindell_Preferences><Quillmark_Preferences>" + body + "</Quillmark_Preferences>", "Tindell"},
        {"both differ: the declaration is named",
         "<!DOCTYPE Other_Preferences><Tindell_Preferences>" + body + "</Tindell_Preferences>", "Other"},
    };
    for (const ForeignCase& row : cases) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        EXPECT_TRUE(importText(row.document));
        expectOneImportBox("This configuration file belongs to " + row.owner +
                           "\r\nand is not compatible with Quillmark.");
        EXPECT_TRUE(stored().empty());
    }
}

struct BrokenCase {
    const char* name;
    std::string document;
    std::string description;  // empty: the parser's own words, whatever they are
};

// 500 values make the good document long, so the error of the row cut from it lies far into the
// file; dropping the last two characters removes the closing > and line end of the root's end tag.
TEST_F(ImportPrefs, UnreadableFilesShowTheErrorAndWriteNothing) {
    std::string manyValues;
    for (int i = 0; i < 500; ++i)
        manyValues +=
            "<V" + std::to_string(i) + " type=\"integer\">" + std::to_string(i) + "</V" + std::to_string(i) + ">\n";
    const std::string good = preferences("<PerUserRoam><Delays>\n" + manyValues + "</Delays></PerUserRoam>");
    const BrokenCase cases[] = {
        {"not well-formed", preferences("<PerUserRoam><Delays><A type=\"integer\">1</B></Delays></PerUserRoam>"), ""},
        {"broken in its last line", good.substr(0, good.size() - 2), ""},
        {"an undefined entity", preferences("<PerUserRoam><Delays><A type=\"string\">&pos;</A></Delays></PerUserRoam>"),
         ""},
        {"an unknown encoding",
         "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n<!DOCTYPE Quillmark_Preferences>\n<Quillmark_Preferences/>",
         ""},
        {"an empty file", "", ""},
        {"no document type declaration",
         "<?xml version=\"1.0\"?>\n<Quillmark_Preferences>" +
             std::string("<Quillmark><PerUserRoam><Uses type=\"integer\">1</Uses></PerUserRoam></Quillmark>") +
             "</Quillmark_Preferences>",
         "The file has no document type declaration; a configuration file begins with "
         "<!DOCTYPE Quillmark_Preferences>."},
        {"no declaration and a foreign root", "<Tindell_Preferences/>",
         "The file has no document type declaration; a configuration file begins with "
         "<!DOCTYPE Quillmark_Preferences>."},
    };
    for (const BrokenCase& row : cases) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        const std::string file = folder.writeFile("broken.xml", row.document);
        // A file that cannot be read makes the import return false, unlike a refused foreign file.
        EXPECT_FALSE(ImportPrefsXML(file));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const std::string& text = boxes.boxes()[0].text;
        EXPECT_EQ(text.substr(0, sizeof kErrorHead - 1), kErrorHead);
        const std::string tail = "\r\n\r\nFilename: " + file;
        // The message is kErrorHead, a description, a blank line and the file name; this check
        // keeps the description's length above zero, so the substr arithmetic below cannot wrap.
        ASSERT_GT(text.size(), sizeof kErrorHead - 1 + tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        const std::string description =
            text.substr(sizeof kErrorHead - 1, text.size() - tail.size() - sizeof kErrorHead + 1);
        // Rows without a fixed description accept any wording and only require one to be there.
        if (row.description.empty())
            EXPECT_FALSE(description.empty());
        else
            EXPECT_EQ(description, row.description);
        EXPECT_EQ(boxes.boxes()[0].caption, kTitle);
        EXPECT_EQ(boxes.boxes()[0].style, kImportStyle);
        EXPECT_TRUE(stored().empty());
    }
}

// The name arrives in quotes, which come off: the message ends in the bare name. The tail is 12
// characters of line end and "Filename: " plus the name; the final check adds 14 for both line
// ends and that label, so at least one description character must remain.
TEST_F(ImportPrefs, AFileThatVanishedBeforeTheLoad) {
    const std::string file = folder.path("vanished.xml");
    EXPECT_FALSE(ImportPrefsXML("\"" + file + "\""));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string& text = boxes.boxes()[0].text;
    EXPECT_EQ(text.substr(0, sizeof kErrorHead - 1), kErrorHead);
    EXPECT_EQ(text.substr(text.size() - file.size() - 12), "\r\nFilename: " + file);
    EXPECT_GT(text.size(), sizeof kErrorHead - 1 + file.size() + 14);  // a description stands between
}

// Hands the values on until the one named Stop, which it refuses by raising an error.
class GivingUpReceiver : public ImportReceiver {
public:
    // Every key is accepted and closing does nothing, so only value can end the walk.
    bool openKey(cfgDataScope, const std::string&) override { return true; }
    void closeKey() override {}
    void value(const ImportValue& value) override {
        seen.push_back(value.name);
        // The name is recorded before the throw, so Stop itself appears in seen.
        if (value.name == "Stop") throw std::runtime_error("the receiver gave up");
    }
    std::vector<std::string> seen;
};

// readPrefsXML takes the receiver and returns the result instead of showing it; the exception's
// text becomes the description in the usual message, and the walk stops at once: B and the Backup
// key's C never reach the receiver.
TEST_F(ImportPrefs, AnErrorRaisedDuringTheWalkEndsTheReadingAsAFailure) {
    const std::string file =
        folder.writeFile("prefs.xml", preferences("<PerUserRoam><Delays><A type=\"integer\">1</A>"
                                                  "<Stop type=\"integer\">2</Stop><B type=\"integer\">3</B>"
                                                  "</Delays><Backup><C type=\"integer\">4</C></Backup>"
                                                  "</PerUserRoam>"));
    GivingUpReceiver receiver;
    const ImportResult result = readPrefsXML(file, receiver, platform::logicalDrives());
    EXPECT_EQ(result.outcome, ImportOutcome::Failed);
    EXPECT_EQ(result.message, kErrorHead + std::string("the receiver gave up\r\n\r\nFilename: ") + file);
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"A", "Stop"}));
    EXPECT_TRUE(boxes.boxes().empty());  // the caller decides where the message goes
}

// The quoted name may hold blanks; whatever follows the closing quote is ignored.
TEST_F(ImportPrefs, QuotedFileNames) {
    const std::string file =
        folder.writeFile("with blanks.xml", preferences("<PerUserRoam><Uses type=\"integer\">3</Uses></PerUserRoam>"));
    EXPECT_TRUE(ImportPrefsXML("\"" + file + "\" and more"));
    EXPECT_EQ(stored(), (std::vector<std::string>{"HKCU", "HKCU|Uses=dword:3"}));
}

// fits is 65536 hex digits, 32768 bytes of aa; two more digits make 32769 bytes, one past the
// limit. Only that value is refused, with one box, and the values before and after it are still
// written.
TEST_F(ImportPrefs, ABinaryValueBeyondTheBufferIsReportedAndSkipped) {
    const std::string fits(2 * 32768, 'a');
    const std::string tooLarge = fits + "bb";
    EXPECT_TRUE(
        importText(preferences("<PerUserRoam><Backup>"
                               "<Before type=\"integer\">1</Before>"
                               "<Huge type=\"binary\">" +
                               tooLarge +
                               "</Huge>"
                               "<Largest type=\"binary\">" +
                               fits +
                               "</Largest>"
                               "<After type=\"integer\">2</After>"
                               "</Backup></PerUserRoam>")));
    expectOneImportBox(
        "The binary value \"Huge\" in \"Software\\Velmora Labs\\Quillmark 4\\Backup\" is larger than "
        "32768 bytes and was not imported.");
    // Five lines: the product key, Backup, then After, Before and Largest in byte order of their
    // names.
    const std::vector<std::string> values = stored();
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[2], "HKCU|Backup|After=dword:2");
    EXPECT_EQ(values[3], "HKCU|Backup|Before=dword:1");
    // The first 25 characters are the 24 of the prefix and the first hex digit.
    EXPECT_EQ(values[4].substr(0, 25), "HKCU|Backup|Largest=hex:a");
    // hex: is followed by aa, then ,aa for each of the other 32767 bytes: 2 + 3 × 32767 = 3 ×
    // 32768 - 1 characters.
    EXPECT_EQ(values[4].size(), std::string("HKCU|Backup|Largest=hex:").size() + 32768 * 3 - 1);
}

// The key that cannot be opened gives one box with its own caption and naming the key; the walk
// goes on and Delays is written, while no key under $Unknown is made for the long name.
TEST_F(ImportPrefs, AKeyThatCannotBeOpenedIsReportedOnceAndTheNextKeyIsImported) {
    // A key name longer than the registry's limit of 255 characters.
    const std::string longName(300, 'K');
    EXPECT_TRUE(importText(preferences("<PerUserRoam><" + longName + "><A type=\"integer\">1</A></" + longName +
                                       ">"
                                       "<Delays><B type=\"integer\">2</B></Delays></PerUserRoam>")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe OpenPref Error");
    EXPECT_NE(boxes.boxes()[0].text.find(longName), std::string::npos);
    const std::vector<std::string> values = stored();
    EXPECT_NE(std::find(values.begin(), values.end(), "HKCU|Delays|B=dword:2"), values.end());
    EXPECT_EQ(std::find(values.begin(), values.end(), "HKCU|$Unknown\\" + longName), values.end());
}

TEST_F(ImportPrefs, ListedPathValuesAreExpandedOrRemoved) {
    const std::string product = ProductKey;
    // Each entry is a key, a colon and a value name; * matches the rest of the name, and FILES
    // still reaches the Files key, so key names match here without regard to case.
    PathValueNames = {product + "\\File Paths:Logs Path", product + "\\FILES:file *"};
    const uint32_t drives = platform::logicalDrives();
    // Looks from Z down to A for a drive whose bit in the mask is clear: with only C and Z
    // present, bit 25 is set and Y, bit 24, is taken.
    char missing = 0;
    for (int drive = 25; drive >= 0 && !missing; --drive)
        if (!(drives & (1u << drive))) missing = static_cast<char>('A' + drive);
    ASSERT_NE(missing, 0);
    // A path on that drive cannot exist here.
    const std::string gone = std::string(1, missing) + ":\\Gone\\";

    // Values to be removed must exist first.
    EXPECT_TRUE(
        importText(preferences("<PerUserRoam><Files><file_1 type=\"string\">old</file_1></Files></PerUserRoam>"
                               "<PerUserNonRoam><File_Paths><Logs_Path type=\"string\">old</Logs_Path>"
                               "</File_Paths></PerUserNonRoam>")));
    EXPECT_TRUE(
        importText(preferences("<PerUserRoam><Files><file_0 type=\"string\">[CSIDL-APPDATA]x.txt</file_0>"
                               "<file_1 type=\"string\">" +
                               gone +
                               "</file_1><Other type=\"string\">[CSIDL-APPDATA]</Other></Files></PerUserRoam>"
                               "<PerUserNonRoam><File_Paths><Logs_Path type=\"string\">" +
                               gone + "</Logs_Path></File_Paths></PerUserNonRoam>")));
    // Listed values with tokens are stored expanded; listed values on the missing drive are
    // removed, including those the first import wrote, leaving File Paths empty; Other, not
    // listed, keeps its token.
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"HKCU", "HKCU|File Paths", "HKCU|Files", "HKCU|Files|Other=sz:[CSIDL-APPDATA]",
                                        "HKCU|Files|file 0=sz:" + ExpandPathTokens("[CSIDL-APPDATA]x.txt")}));
    // Removing a value shows no box.
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
