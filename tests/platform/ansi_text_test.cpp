// ANSI upper-casing keeps positions and follows the code page's letter pairs.
#include <gtest/gtest.h>

#include "platform/ansi_text.h"

namespace {

TEST(AnsiText, UpperCasesLettersOnly) {
    EXPECT_EQ(platform::ansiUpperCase("/ic d:\\Setup Files\\prefs.xml"), "/IC D:\\SETUP FILES\\PREFS.XML");
    EXPECT_EQ(platform::ansiUpperCase(""), "");
    EXPECT_EQ(platform::ansiUpperCase("123 !?"), "123 !?");
}

TEST(AnsiText, WesternLettersOfTheCodePage) {
    // a-grave, e-acute, o-diaeresis, s-caron, oe, z-caron, y-diaeresis; division sign and sharp s stay.
    EXPECT_EQ(platform::ansiUpperCase("\xe0\xe9\xf6\x9a\x9c\x9e\xff\xf7\xdf"), "\xc0\xc9\xd6\x8a\x8c\x8e\x9f\xf7\xdf");
}

}  // namespace
