// The configuration file's pure rules: name and text decoding, the integer and hexadecimal rules,
// scopes, subkeys, skipped keys, drive letters, the path-value entry and file-name quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ImpExpRegXML.h"
#include "import/ImportRules.h"

namespace {

// One case: a name for SCOPED_TRACE, an input, and the expected output.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// A bracket or dollar sequence consumes both of its underscores, and any other underscore becomes
// a blank; sequences match in exact case only. In "_0x5B_0x5D_" the first sequence takes "_0x5B_".
// The rest, "0x5D_", lacks a leading underscore, so only its last underscore becomes a blank,
// giving "[0x5D ".
TEST(ImportRules, decodeName) {
    const TextCase cases[] = {
        {"brackets take their underscores with them", "Show_0x5B_All_0x5D_", "Show[All]"},
        {"a blank before a bracket", "Show__0x5B_All_0x5D_", "Show [All]"},
        {"underscore is a blank", "Cust_Commands", "Cust Commands"},
        {"dollar", "_0x24_Temp", "$Temp"},
        {"sequences are exact case", "a_0x5b_b", "a 0x5b b"},
        {"an underscore cannot be expressed", "a__b", "a  b"},
        {"replacements are not scanned again", "_0x5B_0x5D_", "[0x5D "},
        {"nothing to decode", "Delays", "Delays"},
        {"empty", "", ""},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeName(row.input), row.expected);
    }
}

// In texts "_0x24_" is no dollar sign. The expected outputs fix the order of replacements: quote
// codes go before "&amp;", and "&#36;" after it. So "&amp;#36;" ends as "$" while "&amp;#34;"
// stays "&#34;".
TEST(ImportRules, decodeText) {
    const TextCase cases[] = {
        {"underscores become blanks", "D:\\Data_Files", "D:\\Data Files"},
        {"brackets", "_0x5B_x_0x5D_", "[x]"},
        {"dollar sequence stays in texts", "_0x24_", " 0x24 "},
        {"quote and apostrophe", "&#34;&pos;", "\"'"},
        {"ampersand", "a&amp;b", "a&b"},
        {"less and greater with dollars", "$lt;b$gt;", "<b>"},
        {"dollar reference", "&#36;5", "$5"},
        {"an ampersand made by step 5 is not read again by step 6", "&amp;lt;", "&lt;"},
        {"an ampersand made by step 5 does read in step 8", "&amp;#36;", "$"},
        {"order: a quote is made before the ampersand step", "&amp;#34;", "&#34;"},
        {"plain", "37", "37"},
        {"empty", "", ""},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeText(row.input), row.expected);
    }
}

// Any refused text gives 0, the same as "0". The rule allows leading spaces but not a tab, allows
// one sign, and refuses trailing blanks. Decimal must fit int32, so "2147483648" gives 0. "0x",
// "x" and "$" take at most eight digits as a 32-bit pattern: "$FFFFFFFF" is -1, and "-$FFFFFFFF"
// negates it to 1. "$000000001" is refused for its nine digits, although decimal leading zeros are
// fine.
TEST(ImportRules, IntegerRule) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"37", 37},
        {" 12", 12},
        {"   -12", -12},
        {"+7", 7},
        {"12 ", 0},
        {"\t12", 0},
        {"1 2", 0},
        {"- 1", 0},
        {"", 0},
        {" ", 0},
        {"-", 0},
        {"abc", 0},
        {"true", 0},
        {"12abc", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"000000000000000000012", 12},
        {"99999999999999999999999", 0},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$0032", 50},
        {"x10", 16},
        {"X10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"-$1", -1},
        {"-$FFFFFFFF", 1},
        {" +$10", 16},
        {"$100000000", 0},
        {"$000000001", 0},
        {"$", 0},
        {"0x", 0},
        {"$G", 0},
        {"0", 0},
        {"-0", 0},
        {"00x1", 0},
    };
    for (const auto& row : cases) {
        // The quotes make leading and trailing blanks visible in the failure trace.
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        EXPECT_EQ(integerFromText(row.text), row.expected);
    }
}

// Blanks are skipped, digits pair into bytes, and a final odd digit is dropped. The rows show that
// one separator between two pairs passes, while two separators among three pairs are refused.
TEST(ImportRules, HexadecimalRule) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"digits and a blank", "0a1B 2c", true, {0x0A, 0x1B, 0x2C}},
        {"blanks everywhere", " 0 A1B ", true, {0x0A, 0x1B}},
        {"a separator that keeps the counts equal", "0A-1B", true, {0x0A, 0x1B}},
        {"separators that do not", "0A-1B-2C", false, {}},
        {"a final odd digit is ignored", "0A1B2", true, {0x0A, 0x1B}},
        {"empty is zero bytes", "", true, {}},
        {"only blanks", "   ", true, {}},
        {"one digit", "A", true, {}},
        {"letters that are not digits", "zz", false, {}},
        {"tab counts as a character", "0A\t1B", true, {0x0A, 0x1B}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // 0xEE is none of the expected bytes, so any write past count, or on refused text, shows
        // up.
        std::vector<uint8_t> buffer(8, 0xEE);
        const HexBytes result = HexToBytes(row.text, buffer.data(), buffer.size());
        EXPECT_EQ(result.valid, row.valid);
        // A refused text must leave the buffer untouched.
        if (!row.valid) {
            EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xEE));
            continue;
        }
        ASSERT_EQ(result.count, row.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + result.count), row.bytes);
        // Nothing beyond the bytes is touched.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + result.count, buffer.end()),
                  std::vector<uint8_t>(8 - result.count, 0xEE));
    }
}

// The buffer has one byte more than the size passed, and that byte guards against overruns. 2 *
// MaxBinaryValueSize 'f' digits fill exactly MaxBinaryValueSize bytes with 0xFF.
TEST(ImportRules, HexadecimalRuleNeverWritesBeyondTheBuffer) {
    std::vector<uint8_t> buffer(MaxBinaryValueSize + 1, 0xEE);
    const std::string fits(2 * MaxBinaryValueSize, 'f');
    HexBytes result = HexToBytes(fits, buffer.data(), MaxBinaryValueSize);
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.count, MaxBinaryValueSize);
    EXPECT_EQ(buffer[MaxBinaryValueSize - 1], 0xFF);
    EXPECT_EQ(buffer[MaxBinaryValueSize], 0xEE);

    // With one more pair, count reports MaxBinaryValueSize + 1 bytes, yet nothing at all is
    // written. The caller tells an over-long value by count exceeding the size.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    result = HexToBytes(fits + "00", buffer.data(), MaxBinaryValueSize);
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.count, MaxBinaryValueSize + 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(MaxBinaryValueSize + 1, 0xEE));
}

// Only exact-case names map to their scope. Lower case, empty and trailing-blank names all fall
// back to cfgPerUserRoam.
TEST(ImportRules, ScopeFromName) {
    const struct {
        const char* name;
        cfgDataScope scope;
    } cases[] = {
        {"PerUserRoam", cfgPerUserRoam}, {"PerUserNonRoam", cfgPerUserNonRoam}, {"PerMachine", cfgPerMachine},
        {"PerUserroam", cfgPerUserRoam}, {"permachine", cfgPerUserRoam},        {"", cfgPerUserRoam},
        {"PerMachine ", cfgPerUserRoam},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScopeFromName(row.name), row.scope);
    }
}

// "cfgAll" in exact case maps to the empty subkey. Section names match in any letter case and come
// back spelled as the table has them. Anything else goes under "$Unknown\", unchanged, trailing
// blank included.
TEST(ImportRules, SectionSubkey) {
    const TextCase cases[] = {
        {"the product key itself", "cfgAll", ""},
        {"cfgAll is exact case", "CFGALL", "$Unknown\\CFGALL"},
        {"a section", "Delays", "Delays"},
        {"any letter case, spelled as the table", "cust commands", "Cust Commands"},
        {"files", "files", "Files"},
        {"file paths", "FILE PATHS", "File Paths"},
        {"unknown", "Foo", "$Unknown\\Foo"},
        {"schedules is no section", "schedules", "$Unknown\\schedules"},
        {"the empty name matches no empty entry", "", "$Unknown\\"},
        {"blanks count", "Delays ", "$Unknown\\Delays "},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SectionSubkey(row.input), row.expected);
    }
}

// "Schedules" is skipped only in exact case. "$Temp" and "$Unknown" are skipped in any case and
// anywhere in the key, as "a$TEMPb" shows. Without the dollar, "Temp" and "Unknown Things" are
// imported.
TEST(ImportRules, KeysNeverImported) {
    const struct {
        const char* name;
        bool imported;
    } cases[] = {
        {"Schedules", false}, {"schedules", true},      {"$Temp", false},           {"$temp\\x", false},
        {"a$TEMPb", false},   {"$Unknown", false},      {"my $unknown key", false}, {"Delays", true},
        {"Temp", true},       {"Unknown Things", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isImportedKey(row.name), row.imported);
    }
}

// Letter case is ignored, but the whole name must match, so a trailing digit or an empty name
// fails.
TEST(ImportRules, productElementName) {
    EXPECT_TRUE(isProductElementName("Quillmark"));
    EXPECT_TRUE(isProductElementName("QUILLMARK"));
    EXPECT_TRUE(isProductElementName("quillMARK"));
    EXPECT_FALSE(isProductElementName("Quillmark4"));
    EXPECT_FALSE(isProductElementName("Tindell"));
    EXPECT_FALSE(isProductElementName(""));
}

// Bit n stands for letter 'a' + n, lowest first, so 0x0D (bits 0, 2 and 3) gives "acd". Bits above
// 25 add nothing, as 0xFFFFFFFF yields only 26 letters.
TEST(ImportRules, DriveLetters) {
    EXPECT_EQ(DriveLetters(0), "");
    EXPECT_EQ(DriveLetters(1u << 25), "z");
    EXPECT_EQ(DriveLetters(0x0000000D), "acd");
    EXPECT_EQ(DriveLetters(0xFFFFFFFF), "abcdefghijklmnopqrstuvwxyz");
}

// The entry is the product key, the section as given, a colon and the value name. When the table
// spelling (third argument) is "Files" or "Persistent Files", a value "file N" with a blank, in
// any case, becomes "file *". "file3" and the "MRU" section keep the value name as is.
TEST(ImportRules, pathValueEntry) {
    const std::string product = "Software\\Velmora Labs\\Quillmark 4";
    EXPECT_EQ(pathValueEntry(product, "File Paths", "File Paths", "Logs Path"), product + "\\File Paths:Logs Path");
    EXPECT_EQ(pathValueEntry(product, "files", "Files", "file 3"), product + "\\files:file *");
    EXPECT_EQ(pathValueEntry(product, "Persistent Files", "Persistent Files", "FILE 0"),
              product + "\\Persistent Files:file *");
    EXPECT_EQ(pathValueEntry(product, "Files", "Files", "file3"), product + "\\Files:file3");
    EXPECT_EQ(pathValueEntry(product, "MRU", "MRU", "file 0"), product + "\\MRU:file 0");
}

// Drive letters are compared with "cz" ignoring case, so "c:" and "C:" pass and "Q:" does not.
// UNC, relative, empty and colon-first paths pass. "Qx:y" is refused too, although its colon is
// not the second character.
TEST(ImportRules, pathDriveAvailable) {
    const struct {
        const char* path;
        bool available;
    } cases[] = {
        {"C:\\Notes", true}, {"c:\\Notes", true}, {"Q:\\Notes", false}, {"\\\\srv\\share", true},
        {"Notes", true},     {":odd", true},      {"", true},           {"Qx:y", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(pathDriveAvailable(row.path, "cz"), row.available);
    }
}

// A leading quote opens a name that ends at the next single quote, and a doubled quote inside
// stands for one quote. Text after the closing quote is dropped, and an unclosed name runs to the
// end. A quote that is not first is kept.
TEST(ImportRules, unquotedFileName) {
    const TextCase cases[] = {
        {"plain", "D:\\a.xml", "D:\\a.xml"},
        {"quoted", "\"D:\\Setup Files\\a.xml\"", "D:\\Setup Files\\a.xml"},
        {"doubled quotes", "\"a \"\"q\"\" b.xml\"", "a \"q\" b.xml"},
        {"text after the closing quote is dropped", "\"a.xml\" rest", "a.xml"},
        {"never closed", "\"D:\\x y.xml", "D:\\x y.xml"},
        {"a quote alone", "\"", ""},
        {"a quote inside only", "a\"b", "a\"b"},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(unquotedFileName(row.input), row.expected);
    }
}

}  // namespace
