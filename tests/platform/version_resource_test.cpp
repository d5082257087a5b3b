// The version-information service, one contract for both sides of the seam: modules built by the
// MinGW tools and by the tests' own generator give the same answers from version.dll (under wine)
// as from our PE reader (natively).
#include <gtest/gtest.h>

#include <optional>

#include "platform/error_codes.h"
#include "platform/version_resource.h"
#include "platform/version_resource_fixtures.h"
#include "support/TempFolder.h"

namespace {

using namespace version_fixtures;

// A text as the service gives it: with its terminating zero.
template <size_t N>
std::string z(const char (&text)[N]) {
    // N counts the literal's terminating zero, so the string keeps it: z("abc") has 4 characters.
    return std::string(text, N);
}

// Little-endian code units exactly as given; the caller supplies any terminating zero.
Bytes utf16Units(std::initializer_list<uint16_t> units) {
    Bytes result;
    for (const uint16_t unit : units) {
        result.push_back(static_cast<uint8_t>(unit));
        result.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return result;
}

// Shapes no resource compiler writes: no fixed part, value lengths that leave out the zero or say
// nothing, a text stored as binary, characters outside the ANSI code page.
VersionNode oddRoot() {
    // Stored as 8 bytes with its zero, but the value length says 3.
    VersionNode shortText = textValue("Short", "abc");
    shortText.valueLength = 3;
    VersionNode noLength = textValue("NoLength", "abc");
    noLength.valueLength = 0;
    // Built from raw units, since textValue takes only Latin-1.
    VersionNode wide{"Wide", 1, utf16Units({0x20AC, 0x4E2D, 0x00FF, 0}), {}, std::nullopt};
    // Latin a with macron, L with stroke, a fullwidth backslash, capital delta, a CJK ideograph
    // and the fi ligature: the first three have a best fit in the code page, the rest none.
    VersionNode bestFit{
        "BestFit", 1, utf16Units({0x0101, 0x0141, 0xFF3C, 0x0394, 0x65E5, 0xFB01, 0}), {}, std::nullopt};
    VersionNode root = block(
        "VS_VERSION_INFO",
        {block("StringFileInfo", {block("040904E4", {textValue("CompanyName", "Velmora Labs"), shortText, noLength,
                                                     binaryValue("Binary", {'A', 0, 'B', 0}), wide, bestFit})}),
         block("VarFileInfo", {binaryValue("Translation", translations({{0x409, 1252}}))})});
    // Type 0 with an empty value: a root with no fixed part at all.
    root.type = 0;
    return root;
}

struct QueryCase {
    const char* name;
    std::string module;
    const char* subBlock;
    std::optional<std::string> expected;  // nothing: the service finds no such key
};

class VersionResource : public testing::Test {
protected:
    // Writes the image into the fixture's temp folder and returns the file's path.
    std::string generated(const std::string& name, const Image& image) const {
        return temp_.writeFile(name, asText(image.bytes));
    }

    TempFolder temp_;
};

TEST_F(VersionResource, AnswersQueriesTheWayTheWindowsServiceDoes) {
    const std::string twoTables = builtModule("translations.dll");
    const std::string twoTables32 = builtModule("translations32.dll");
    const std::string special = builtModule("flag_0x20_build.dll");
    const std::string noTranslation = builtModule("no_translation.dll");
    const std::string odd = generated("odd.dll", versionModule(oddRoot()));
    const std::string odd32 = generated("odd32.dll", versionModule(oddRoot(), false));
    // Keeps only the first 20 bytes of a default fixed part: the signature, the structure version
    // and the first three version words.
    VersionNode partialRoot = oddRoot();
    partialRoot.value = fixedFileInfo({});
    partialRoot.value.resize(20);
    const std::string partial = generated("partial.dll", versionModule(partialRoot));

    // The fixed parts that the built modules are expected to hold.
    const std::string fixed = asText(fixedFileInfo(
        {.fileVersionMS = 0x00040001, .fileVersionLS = 0x00040001, .productVersionMS = 0x00040001, .fileFlags = 0x03}));
    const std::string specialFixed = asText(fixedFileInfo({.fileVersionMS = 0xFFFF0000,
                                                           .fileVersionLS = 0x0001FFFE,
                                                           .productVersionMS = 0x00010000,
                                                           .fileFlagsMask = 0,
                                                           .fileFlags = 0x20}));
    const std::string pairs = asText(translations({{0x409, 1252}, {0x407, 1200}}));

    // Each row names a module, a sub-block path and the expected value. nullopt means the key must
    // not be found, while an empty string means it is found with no value.
    const QueryCase cases[] = {
        {"root block", twoTables, "\\", fixed},
        {"root block of a 32-bit module", twoTables32, "\\", fixed},
        {"special build flag", special, "\\", specialFixed},
        {"translation table", twoTables, "\\VarFileInfo\\Translation", pairs},
        {"without the leading backslash", twoTables, "VarFileInfo\\Translation", pairs},
        {"text", twoTables, "\\StringFileInfo\\040904e4\\CompanyName", z("Velmora Labs")},
        {"text of a 32-bit module", twoTables32, "\\StringFileInfo\\040904e4\\CompanyName", z("Velmora Labs")},
        {"keys ignore case", twoTables, "\\stringfileinfo\\040904E4\\COMPANYNAME", z("Velmora Labs")},
        {"empty keys are skipped", twoTables, "\\\\StringFileInfo\\\\040904E4\\CompanyName\\", z("Velmora Labs")},
        {"text of the second table", twoTables, "\\StringFileInfo\\040704b0\\Comments",
         z("Only in the second translation")},
        {"missing in the first table", twoTables, "\\StringFileInfo\\040904e4\\Comments", std::nullopt},
        {"ANSI copyright sign", twoTables, "\\StringFileInfo\\040904e4\\LegalCopyright",
         z("Copyright \xA9 Velmora Labs")},
        {"ANSI trade mark sign", twoTables, "\\StringFileInfo\\040904e4\\LegalTradeMarks", z("Quillmark\x99")},
        {"empty text", twoTables, "\\StringFileInfo\\040904e4\\Empty", std::string(1, '\0')},
        {"a block has no value", twoTables, "\\StringFileInfo", std::string()},
        {"a key is matched whole", twoTables, "\\StringFileInfo\\0409", std::nullopt},
        {"forward slashes are no separators", twoTables, "/StringFileInfo/040904e4/CompanyName", std::nullopt},
        {"no translation table", noTranslation, "\\VarFileInfo\\Translation", std::nullopt},
        {"default table", noTranslation, "StringFileInfo\\040904E4\\CompanyName", z("Velmora Labs")},
        {"no fixed part", odd, "\\", std::string()},
        {"no fixed part, 32-bit", odd32, "\\", std::string()},
        {"fixed part cut short", partial, "\\", asText(fixedFileInfo({})).substr(0, 20)},
        {"text of a generated module", odd, "\\StringFileInfo\\040904E4\\CompanyName", z("Velmora Labs")},
        {"value length without the zero", odd, "\\StringFileInfo\\040904E4\\Short", std::string("abc")},
        {"value length zero", odd, "\\StringFileInfo\\040904E4\\NoLength", std::string()},
        {"text stored as binary", odd, "\\StringFileInfo\\040904E4\\Binary", std::string("A\0B\0", 4)},
        {"characters outside the code page", odd, "\\StringFileInfo\\040904E4\\Wide", z("\x80?\xFF")},
        {"best fit for characters outside the code page", odd, "\\StringFileInfo\\040904E4\\BestFit", z("aL\\???")},
    };
    for (const QueryCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> block;
        // ASSERT stops the whole test if a module cannot be read, since no query on it would mean
        // anything.
        ASSERT_TRUE(platform::readVersionInfo(row.module, block).ok()) << row.module;
        const auto value = platform::queryVersionValue(block, row.subBlock);
        // Presence must match before the values are compared; a value is compared only when one is
        // found.
        ASSERT_EQ(value.has_value(), row.expected.has_value());
        if (value) {
            EXPECT_EQ(asText(*value), *row.expected);
        }
    }
}

TEST_F(VersionResource, FilesWithoutAVersionResourceLeaveTheBlockAlone) {
    const std::string complete = asText(versionModule(oddRoot()).bytes);
    struct Case {
        const char* name;
        std::string path;
        uint32_t error;  // 0: any error
    };
    // error 0 checks only that the read fails. Cutting the module at 0x1F0 keeps its headers and
    // section table (which ends at 0x1C0) but none of the section's data.
    const Case cases[] = {
        {"no such file", temp_.path("missing.dll"), platform::kErrorFileNotFound},
        {"module without the resource", builtModule("no_version.dll"), 0},
        {"empty file", temp_.writeFile("empty.dll", ""), 0},
        {"text file", temp_.writeFile("text.dll", "MZ is not enough\r\n"), 0},
        {"truncated module", temp_.writeFile("truncated.dll", complete.substr(0, 0x1F0)), 0},
        {"a folder", temp_.path(), 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Pre-filled with a sentinel, so the last check shows whether a failed read changed the
        // block.
        std::vector<uint8_t> block = {0xAB};
        const platform::Status status = platform::readVersionInfo(row.path, block);
        EXPECT_FALSE(status.ok());
        if (row.error != 0) {
            EXPECT_EQ(status.error, row.error);
        }
        EXPECT_EQ(block, std::vector<uint8_t>{0xAB});
    }
}

TEST_F(VersionResource, BlockHoldsTheWholeResource) {
    const Bytes resource = encode(oddRoot());
    std::vector<uint8_t> block;
    ASSERT_TRUE(platform::readVersionInfo(generated("odd.dll", versionModule(oddRoot())), block).ok());
    // Only the resource's length is compared, since the block may be longer; the size check keeps
    // std::equal from reading past the block's end.
    ASSERT_GE(block.size(), resource.size());
    EXPECT_TRUE(std::equal(resource.begin(), resource.end(), block.begin()));
}

}  // namespace
