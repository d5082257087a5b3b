// The initialisation-file text rules that the service contract cannot show through the profile
// API: the write check, and where edits land in files that the profile API would rewrite.
#include <gtest/gtest.h>

#include "platform/posix/ini_text.h"

namespace {

using platform::ini::IniText;

// canWrite refuses any text that would read back as another line, entry or header: CR, LF or NUL
// anywhere, "=" in a name, a name whose first non-blank character is "[", and "]" in a section
// name. Brackets elsewhere, "=" in a value, and empty texts are allowed.
TEST(IniText, WriteCheckRefusesWhatWouldChangeTheFilesMeaning) {
    struct Row {
        const char* name;
        std::string section, entry, value;
        bool allowed;
    };
    const Row rows[] = {
        {"plain texts", "Logs", "Log Format", "yyyy-mm-dd hh:nn:ss", true},
        {"equals sign and brackets in a value", "s", "a", "x=[y]", true},
        {"bracket inside a name", "s", "a[1]", "v", true},
        {"opening bracket in a section name", "a[b", "n", "v", true},
        {"empty texts", "", "", "", true},
        {"CR in a value", "s", "a", "x\ry", false},
        {"LF in a name", "s", "a\nb", "v", false},
        {"line break in a section name", "s\r\n", "a", "v", false},
        {"NUL in a value", "s", "a", std::string("x\0y", 3), false},
        {"equals sign in a name", "s", "a=b", "v", false},
        {"name starting with a bracket", "s", "[t]", "v", false},
        {"name starting with blanks and a bracket", "s", " \t[t", "]", false},
        {"closing bracket in a section name", "a]b", "n", "v", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::ini::canWrite(row.section, row.entry, row.value), row.allowed);
    }
}

// Each row edits the text of `before` with one setValue call, which must report success and
// produce `after` exactly. The section names "" and " " both mean the part before the first
// header, since blanks do not count. A new name in that part goes ahead of its blank lines. A new
// section copies the file's line end, and empty text uses CR LF. A bare name keeps its leading
// blanks and gains "=1". A value loses its leading blanks but keeps its trailing ones.
TEST(IniText, EditsLandWhereTheyBelong) {
    struct Row {
        const char* name;
        std::string before;
        std::string section, entry, value;
        std::string after;
    };
    const Row rows[] = {
        {"the part before the first header is the empty section", "; top\r\n\r\n[s]\r\n", "", "a", "1",
         "; top\r\na=1\r\n\r\n[s]\r\n"},
        {"a new name in an empty top part goes first", "\r\n[s]\r\n", " ", "a", "1", "a=1\r\n\r\n[s]\r\n"},
        {"the UTF-8 mark stays in front", "\xEF\xBB\xBF[s]\na=1\n", "s", "b", "2", "\xEF\xBB\xBF[s]\na=1\nb=2\n"},
        {"a new section in an LF file uses LF", "[s]\na=1\n", "t", "b", "2", "[s]\na=1\n[t]\nb=2\n"},
        {"a bare name gets its value", "[s]\r\n  flag  \r\n", "s", "FLAG", "1", "[s]\r\n  flag=1\r\n"},
        {"quotes are stored as given", "", "s", "q", "\"x\"", "[s]\r\nq=\"x\"\r\n"},
        {"leading blanks of a value are not stored", "", "s", "a", "  x  ", "[s]\r\na=x  \r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IniText text(row.before);
        EXPECT_TRUE(text.setValue(row.section, row.entry, row.value));
        EXPECT_EQ(text.text(), row.after);
    }
}

}  // namespace
