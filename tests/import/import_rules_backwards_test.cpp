// The configuration file's rules run backwards, for writing files: the element names and texts
// that decode to given names and texts, and what no name or text can stand for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "import/ImportRules.h"

namespace {

struct EncodeRow {
    const char* name;
    std::string decoded;
    std::optional<std::string> encoded;
};

// Each row is checked twice: the exact encoding, and then that decoding it gives the input back.
// "Auto Save" becomes "Auto_Save" because decoding turns an underscore into a blank. For the same
// reason a literal underscore, as in "a_b", has no encoding. " 0x5B " is refused because its
// encoding would contain "_0x5B_", and decoding turns that into a bracket.
TEST(ImportRulesBackwards, encodeName) {
    const std::vector<EncodeRow> rows = {
        {"blanks", "Auto Save", "Auto_Save"},
        {"brackets and dollar", "[x] $y", "_0x5B_x_0x5D___0x24_y"},
        {"Latin-1 letters", "\xC9t\xE9", "\xC9t\xE9"},
        {"digits and marks inside", "a1-b.c", "a1-b.c"},
        {"an underscore cannot be written", "a_b", std::nullopt},
        {"empty", "", std::nullopt},
        {"a digit first", "1a", std::nullopt},
        {"a character XML names lack", "a&b", std::nullopt},
        {"a colon", "a:b", std::nullopt},
        {"reserved beginning", "XmlThing", std::nullopt},
        {"a blank before 0x5B and a blank", " 0x5B ", std::nullopt},
    };
    for (const EncodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> encoded = encodeName(row.decoded);
        EXPECT_EQ(encoded, row.encoded);
        // Refused rows have nothing to decode, so the round trip is checked only when the encoder
        // produced a text.
        if (encoded) {
            EXPECT_EQ(decodeName(*encoded), row.decoded);
        }
    }
}

// Unlike names, texts may be empty. Text input that decodeText would rewrite, such as "&#36;"
// turning into "$", has no encoding and must be refused.
TEST(ImportRulesBackwards, encodeText) {
    const std::vector<EncodeRow> rows = {
        {"empty", "", ""},
        {"blanks", "a b", "a_b"},
        {"every replaced character", "[]\"'&<>$", "_0x5B__0x5D_&#34;&pos;&amp;$lt;$gt;&#36;"},
        {"tabs and line breaks stay", "a\tb\r\n", "a\tb\r\n"},
        {"an underscore cannot be written", "a_b", std::nullopt},
        {"a sequence the decoding would replace", "&#36;", std::nullopt},
        {"the bracket's own code (it holds \"_\")", "_0x5B_", std::nullopt},
    };
    for (const EncodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> encoded = encodeText(row.decoded);
        EXPECT_EQ(encoded, row.encoded);
        if (encoded) {
            EXPECT_EQ(decodeText(*encoded), row.decoded);
        }
    }
}

// Every single character and every pair of characters either encodes to a text that decodes back
// or is refused: nothing is ever encoded into something else.
TEST(ImportRulesBackwards, EncodingsNeverAlter) {
    // The first character runs from 1, so no text starts with a zero byte. b == 0 stands for "no
    // second character". That gives 255 single characters plus 255 * 255 = 65025 pairs, none of
    // them holding a zero byte. ASSERT_EQ ends the test at the first mismatch instead of reporting
    // thousands.
    for (int a = 1; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            std::string text(1, static_cast<char>(a));
            if (b) text += static_cast<char>(b);
            if (const std::optional<std::string> encoded = encodeText(text)) {
                ASSERT_EQ(decodeText(*encoded), text);
            }
            if (const std::optional<std::string> encoded = encodeName(text)) {
                ASSERT_EQ(decodeName(*encoded), text);
            }
        }
    }
}

// parseIntegerText gives nullopt for refused text, while integerFromText gives 0. So "0" and ""
// both give 0 from integerFromText, but only "0" has a parsed value. "12345678901" overflows and
// "$123456789" has nine hexadecimal digits, so both are refused.
TEST(ImportRulesBackwards, ParseIntegerTextTellsZeroFromNothing) {
    struct Row {
        const char* text;
        std::optional<int32_t> value;
    };
    const std::vector<Row> rows = {
        {"0", 0},
        {"-0", 0},
        {"$0", 0},
        {" 0x0", 0},
        {"50", 50},
        {"5O", std::nullopt},
        {"", std::nullopt},
        {"12345678901", std::nullopt},
        {"$123456789", std::nullopt},
        {"-", std::nullopt},
        {"-2147483648", INT32_MIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseIntegerText(row.text), row.value);
        // value_or(0) ties the two functions together: integerFromText must equal the parsed
        // value, or 0 wherever parsing refuses.
        EXPECT_EQ(integerFromText(row.text), row.value.value_or(0));
    }
}

}  // namespace
