// ANSI text as UTF-8, through the code page's own table (windows-1252 on both sides here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"

namespace {

TEST(AnsiText, ConvertsToUtf8) {
    struct Row {
        const char* name;
        std::string ansi;
        std::string utf8;
    };
    const std::vector<Row> rows = {
        {"empty", "", ""},
        {"ASCII", "a\tb <&>", "a\tb <&>"},
        {"Latin-1 letters", "\xC9t\xE9 \xFF", "\xC3\x89t\xC3\xA9 \xC3\xBF"},
        {"the euro sign and quotes", "\x80\x93\x94", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D"},
        {"a byte the code page leaves unassigned", "\x81", "\xC2\x81"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::ansiToUtf8(row.ansi), row.utf8);
    }
}

}  // namespace
