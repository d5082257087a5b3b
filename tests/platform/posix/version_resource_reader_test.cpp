// The PE version-resource reader on damaged input: truncated files, headers and resource tables
// that point outside the file or back at themselves, lengths larger than their block. It must
// answer "nothing" (or what it could read) and never read outside the bytes it was given.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/posix/pe_version_reader.h"
#include "platform/version_resource_fixtures.h"

namespace {

using namespace version_fixtures;
namespace pe = platform::pe_version;

// The root block carries a fixed part whose first version word is 0x00010002, and two children: a
// string table with keys A and B, and a translation list holding one pair.
VersionNode sampleRoot() {
    VersionNode root = block("VS_VERSION_INFO",
                             {block("StringFileInfo", {block("040904E4", {textValue("A", "x"), textValue("B", "y")})}),
                              block("VarFileInfo", {binaryValue("Translation", translations({{0x409, 1252}}))})});
    // Type 0 marks the root's value as binary data, as the fixed part is.
    root.type = 0;
    root.value = fixedFileInfo({.fileVersionMS = 0x00010002});
    return root;
}

// Copies the bytes findVersionResource returns, so the result no longer refers to image; gives
// nullopt when nothing is found.
std::optional<Bytes> resourceOf(const Bytes& image) {
    const auto found = pe::findVersionResource(image);
    if (!found) return std::nullopt;
    return Bytes(found->begin(), found->end());
}

// For both header kinds every prefix of the module is tried. The resource must be found exactly
// when the prefix reaches end, the offset of the resource data plus its length, and must then
// equal the whole encoded block. A shorter prefix gives nothing rather than a part.
TEST(VersionResourceReader, FindsTheResourceInEveryPrefixThatHoldsIt) {
    const Bytes resource = encode(sampleRoot());
    for (const bool pe32Plus : {true, false}) {
        SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
        const Image image = versionModule(sampleRoot(), pe32Plus);
        const size_t end = image.resourceData[0] + resource.size();
        for (size_t size = 0; size <= image.bytes.size(); ++size) {
            const Bytes prefix(image.bytes.begin(), image.bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const auto found = resourceOf(prefix);
            ASSERT_EQ(found.has_value(), size >= end) << "prefix of " << size << " bytes";
            if (found) {
                ASSERT_EQ(*found, resource);
            }
        }
    }
}

TEST(VersionResourceReader, DamagedImages) {
    struct Case {
        const char* name;
        std::function<void(Image&)> damage;
        bool found;
    };
    // Offsets inside the resource section of a module with one resource: the root table, the type
    // table at 0x18, the name table at 0x30; each has its one entry 16 bytes in.
    constexpr size_t kRootEntry = 16, kTypeEntry = 0x18 + 16, kNameEntry = 0x30 + 16;
    // The COFF header follows the 4-byte signature at peHeader, which the "no PE signature" case
    // overwrites.
    auto coff = [](const Image& i) { return i.peHeader + 4; };
    // Data-directory entries are 8 bytes each, so 2 * 8 past offset 112 of the optional header is
    // the third entry, the resource directory.
    auto resourceDirectory = [](const Image& i) { return i.optionalHeader + 112 + 2 * 8; };
    // Each case damages one field of a fresh module. A high bit on an entry's offset marks a
    // subtable, so 0x80000000 is a subtable at offset 0, the root itself. Only the undamaged
    // module and an oversized raw size, which the reader cuts at the end of the file, still find
    // the resource.
    const Case cases[] = {
        {"undamaged", [](Image&) {}, true},
        {"no MZ", [](Image& i) { put16(i.bytes, 0, 0x4D5A); }, false},
        {"PE header past the end", [](Image& i) { put32(i.bytes, 0x3C, static_cast<uint32_t>(i.bytes.size())); },
         false},
        {"PE header offset near 4 GiB", [](Image& i) { put32(i.bytes, 0x3C, 0xFFFFFFFE); }, false},
        {"no PE signature", [](Image& i) { i.bytes[i.peHeader] = 'N'; }, false},
        {"unknown optional header", [](Image& i) { put16(i.bytes, i.optionalHeader, 0x107); }, false},
        {"only two data directories", [](Image& i) { put32(i.bytes, i.optionalHeader + 108, 2); }, false},
        {"optional header too short for the resource directory", [&](Image& i) { put16(i.bytes, coff(i) + 16, 120); },
         false},
        {"no resource directory", [&](Image& i) { put32(i.bytes, resourceDirectory(i), 0); }, false},
        {"resource directory in no section", [&](Image& i) { put32(i.bytes, resourceDirectory(i), 0x7000); }, false},
        {"section table past the end", [&](Image& i) { put16(i.bytes, coff(i) + 2, 0xFFFF); }, false},
        {"section data past the end", [](Image& i) { put32(i.bytes, i.sectionTable + 20, 0x100000); }, false},
        {"section data at 4 GiB", [](Image& i) { put32(i.bytes, i.sectionTable + 20, 0xFFFFFE00); }, false},
        {"raw size past the end is cut at the end", [](Image& i) { put32(i.bytes, i.sectionTable + 16, 0x7FFFFFFF); },
         true},
        {"type entry points back at the root",
         [&](Image& i) { put32(i.bytes, i.resourceSection + kRootEntry + 4, 0x80000000); }, false},
        {"language entry points back at the root",
         [&](Image& i) { put32(i.bytes, i.resourceSection + kNameEntry + 4, 0x80000000); }, false},
        {"type entry outside the section",
         [&](Image& i) { put32(i.bytes, i.resourceSection + kRootEntry + 4, 0xFFFFFFF0); }, false},
        {"named entries counted past the section", [&](Image& i) { put16(i.bytes, i.resourceSection + 12, 0xFFFF); },
         false},
        {"numbered entries counted past the section",
         [&](Image& i) {
             // A count of 0xFFFF numbered entries runs far past the section. The next line changes
             // the root entry's type to 3 so that the search does not end at the first entry and
             // meets the overlong count.
             put16(i.bytes, i.resourceSection + 14, 0xFFFF);
             put32(i.bytes, i.resourceSection + kRootEntry, 3);  // the version type is not the first
         },
         false},
        {"type entry is no table", [&](Image& i) { put32(i.bytes, i.resourceSection + kRootEntry + 4, 0x18); }, false},
        {"name entry is no table", [&](Image& i) { put32(i.bytes, i.resourceSection + kTypeEntry + 4, 0x30); }, false},
        {"data entry outside the section",
         [&](Image& i) { put32(i.bytes, i.resourceSection + kNameEntry + 4, 0x7FFFFFF0); }, false},
        {"data in no section", [](Image& i) { put32(i.bytes, i.dataEntries[0], 0x9000); }, false},
        {"data longer than the section", [](Image& i) { put32(i.bytes, i.dataEntries[0] + 4, 0x10000); }, false},
        {"data of size zero", [](Image& i) { put32(i.bytes, i.dataEntries[0] + 4, 0); }, false},
    };
    // Every case starts from a new module, so damage from one row never carries into the next.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Image image = versionModule(sampleRoot());
        row.damage(image);
        EXPECT_EQ(resourceOf(image.bytes).has_value(), row.found);
    }
}

// Resources are given as type, name, language and data, and only type 16 with name 1 counts. Among
// its languages, 0 comes before 0x409 and 0x409 before others. In "else the first", data 2, the
// 0x407 entry, is expected even though it is listed after 0x411.
TEST(VersionResourceReader, ChoosesTheVersionResourceAndItsLanguage) {
    struct Case {
        const char* name;
        std::vector<Resource> resources;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"other types only", {{10, 1, 0x409, {1}}, {6, 1, 0x409, {2}}}, std::nullopt},
        {"version resource under another name", {{16, 2, 0x409, {1}}}, std::nullopt},
        {"among other resources", {{10, 1, 0x409, {1}}, {16, 1, 0x407, {2}}, {24, 1, 0, {3}}}, Bytes{2}},
        {"US English before others", {{16, 1, 0x407, {1}}, {16, 1, 0x409, {2}}}, Bytes{2}},
        {"neutral before US English", {{16, 1, 0x409, {1}}, {16, 1, 0, {2}}}, Bytes{2}},
        {"else the first", {{16, 1, 0x411, {1}}, {16, 1, 0x407, {2}}}, Bytes{2}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resourceOf(peImage(row.resources).bytes), row.expected);
    }
}

// The offset of the node whose key is given (keys are unique in these blocks).
size_t nodeAt(const Bytes& block, const std::string& key) {
    // Builds the key as UTF-16LE with its terminating zero, the form keys take inside a block;
    // e.g. "A" becomes 41 00 00 00.
    Bytes pattern;
    for (const char c : key + '\0') {
        pattern.push_back(static_cast<uint8_t>(c));
        pattern.push_back(0);
    }
    const auto at = std::search(block.begin(), block.end(), pattern.begin(), pattern.end());
    // Steps back over the 6-byte node header (length, value length, type) that precedes the key;
    // the key must be present in block.
    return static_cast<size_t>(at - block.begin()) - 6;
}

// Each case damages one field of a copy of the sample and queries one path. Values come back as
// bytes and are compared as text, so "y\0" is the text value with its terminating zero.
TEST(VersionResourceReader, DamagedBlocks) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* subBlock;
        std::optional<std::string> expected;
    };
    // The root's 6-byte header and its 16-character key take 38 bytes, padded to 40, so the fixed
    // part starts at offset 40. The case that cuts an oversized fixed part therefore expects every
    // byte from 40 to the block's end.
    const Bytes sample = encode(sampleRoot());
    const Case cases[] = {
        {"undamaged", [](Bytes&) {}, "\\StringFileInfo\\040904E4\\B", std::string("y\0", 2)},
        {"a child of length zero ends the search", [](Bytes& b) { put16(b, nodeAt(b, "A"), 0); },
         "\\StringFileInfo\\040904E4\\B", std::nullopt},
        {"a child shorter than its header ends the search", [](Bytes& b) { put16(b, nodeAt(b, "A"), 5); },
         "\\StringFileInfo\\040904E4\\B", std::nullopt},
        {"a child longer than its parent is cut", [](Bytes& b) { put16(b, nodeAt(b, "A"), 0xFFFF); },
         "\\StringFileInfo\\040904E4\\A", std::string("x\0", 2)},
        {"and hides its later siblings", [](Bytes& b) { put16(b, nodeAt(b, "A"), 0xFFFF); },
         "\\StringFileInfo\\040904E4\\B", std::nullopt},
        {"a key without its zero", [](Bytes& b) { put16(b, nodeAt(b, "A"), 8); }, "\\StringFileInfo\\040904E4\\A",
         std::nullopt},
        {"a root longer than the block is cut", [](Bytes& b) { put16(b, 0, 0xFFFF); }, "\\StringFileInfo\\040904E4\\B",
         std::string("y\0", 2)},
        {"a text longer than its node is cut", [](Bytes& b) { put16(b, nodeAt(b, "B") + 2, 1000); },
         "\\StringFileInfo\\040904E4\\B", std::string("y\0", 2)},
        {"a fixed part longer than the root is cut", [](Bytes& b) { put16(b, 2, 0xFFFF); }, "\\",
         asText(sample).substr(40)},
        {"which hides the children", [](Bytes& b) { put16(b, 2, 0xFFFF); }, "\\VarFileInfo\\Translation", std::nullopt},
        {"a root shorter than its header", [](Bytes& b) { put16(b, 0, 4); }, "\\", std::nullopt},
        {"a block shorter than a header", [](Bytes& b) { b.resize(5); }, "\\", std::nullopt},
        {"an empty block", [](Bytes& b) { b.clear(); }, "", std::nullopt},
        {"many empty keys", [](Bytes&) {}, "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\",
         asText(fixedFileInfo({.fileVersionMS = 0x00010002}))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Bytes damaged = sample;
        row.damage(damaged);
        const auto value = pe::queryValue(damaged, row.subBlock);
        ASSERT_EQ(value.has_value(), row.expected.has_value());
        if (value) {
            EXPECT_EQ(asText(*value), *row.expected);
        }
    }
}

// For every prefix of the sample, including zero bytes, any value a query returns must fit inside
// the prefix. A path without the leading backslash is also tried.
TEST(VersionResourceReader, EveryPrefixOfABlockAnswersWithinItself) {
    const Bytes sample = encode(sampleRoot());
    const char* const paths[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\B", "StringFileInfo"};
    for (size_t size = 0; size <= sample.size(); ++size) {
        const std::span<const uint8_t> prefix(sample.data(), size);
        for (const char* path : paths) {
            const auto value = pe::queryValue(prefix, path);
            if (value) {
                ASSERT_LE(value->size(), size) << path << " in a prefix of " << size << " bytes";
            }
        }
    }
    // The whole block answers every path.
    for (const char* path : paths) EXPECT_TRUE(pe::queryValue(sample, path).has_value()) << path;
}

}  // namespace
