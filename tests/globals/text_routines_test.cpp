// Text replacement and trimming.
#include <gtest/gtest.h>

#include "globals/TextRoutines.h"

namespace {

// Each row gives the result of both the exact and the case-ignoring replacement.
struct ReplaceCase {
    const char* name;
    const char* text;
    const char* search;
    const char* replacement;
    const char* exact;
    const char* noCase;
};

// Matching resumes after each replacement: "aaa" with "aa" yields one match and "ba", and "ab"
// with a→aa stops at "aab". The high bytes in the western row fold together only under
// ReplaceAllNoCase.
TEST(TextRoutines, ReplaceEveryOccurrence) {
    const ReplaceCase cases[] = {
        {"matches do not overlap", "aaa", "aa", "b", "ba", "ba"},
        {"empty search leaves the text", "abc", "", "x", "abc", "abc"},
        {"case decides the exact form", "AbC", "B", "-", "AbC", "A-C"},
        {"inserted text is not scanned again", "ab", "a", "aa", "aab", "aab"},
        {"unmatched parts keep their case", "C:\\Data\\c:\\data", "c:\\", "[D]\\", "C:\\Data\\[D]\\data",
         "[D]\\Data\\[D]\\data"},
        {"western letters fold", "\xc9t\xe9", "\xe9", "e", "\xc9te", "ete"},
        {"no match", "abc", "x", "y", "abc", "abc"},
        {"replacement may be empty", "a-b-c", "-", "", "abc", "abc"},
    };
    for (const ReplaceCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReplaceAll(row.text, row.search, row.replacement), row.exact);
        EXPECT_EQ(ReplaceAllNoCase(row.text, row.search, row.replacement), row.noCase);
    }
}

// Codes 0 to 32 count as blank and are trimmed from both ends; code 160 and anything else above 32
// stays, and inner blanks are kept.
TEST(TextRoutines, TrimAndBlankUseCodesUpTo32) {
    EXPECT_EQ(trimControls(" \t\r\n x y \x01\x1f"), "x y");
    EXPECT_EQ(trimControls("\xa0x\xa0"), "\xa0x\xa0");  // a no-break space is code 160
    EXPECT_EQ(trimControls(""), "");
    EXPECT_TRUE(isBlank(" \t\x01"));
    EXPECT_TRUE(isBlank(""));
    EXPECT_FALSE(isBlank(" x "));
}

}  // namespace
