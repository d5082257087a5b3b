// Test support: version blocks and PE images written byte by byte.
#include "platform/version_resource_fixtures.h"

#include <map>

#include "platform/files.h"

namespace version_fixtures {
namespace {

// The RVA of the one section. Offsets inside the section become RVAs by adding this, so offset
// 0x40 is RVA 0x1040.
constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kFileAlignment = 0x200;
// The headers are padded to this size, and the section's raw data starts here in the file.
constexpr uint32_t kHeadersSize = 0x200;
// File offset of the "PE" signature; peImage stores it at 0x3C.
constexpr size_t kPeHeader = 0x80;
// Set in a directory entry's target when it points to another directory table rather than to a
// data entry.
constexpr uint32_t kSubdirectoryBit = 0x80000000;

// Rounds up to a multiple; the alignment must not be zero. alignUp(0x21C, 0x200) = 0x400, and an
// aligned value stays as it is.
size_t alignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void padTo(Bytes& bytes, size_t alignment) { bytes.resize(alignUp(bytes.size(), alignment), 0); }

// Little-endian: the low byte goes first.
void append16(Bytes& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void append32(Bytes& bytes, uint32_t value) {
    append16(bytes, static_cast<uint16_t>(value));
    append16(bytes, static_cast<uint16_t>(value >> 16));
}

// Widens each byte to one UTF-16 unit, so only Latin-1 maps directly, and then appends a zero
// unit. "abc" gives 8 bytes.
Bytes utf16(const std::string& latin1) {
    Bytes result;
    for (const char c : latin1) append16(result, static_cast<unsigned char>(c));
    append16(result, 0);
    return result;
}

}  // namespace

// Uses at(), so a store past the end throws std::out_of_range instead of growing the buffer.
void put16(Bytes& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void put32(Bytes& bytes, size_t offset, uint32_t value) {
    put16(bytes, offset, static_cast<uint16_t>(value));
    put16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Keeps the program path up to and including its last backslash. With no backslash, npos + 1 wraps
// to 0 and the result is just "version_fixtures\name".
std::string builtModule(const std::string& name) {
    const std::string program = platform::programPath();
    return program.substr(0, program.find_last_of('\\') + 1) + "version_fixtures\\" + name;
}

VersionNode textValue(const std::string& key, const std::string& text) {
    // Type 1 marks text; a nullopt valueLength lets encode write the true length.
    return VersionNode{key, 1, utf16(text), {}, std::nullopt};
}

VersionNode binaryValue(const std::string& key, Bytes value) {
    return VersionNode{key, 0, std::move(value), {}, std::nullopt};
}

VersionNode block(const std::string& key, std::vector<VersionNode> children) {
    return VersionNode{key, 1, {}, std::move(children), std::nullopt};
}

// Thirteen 32-bit words, 52 bytes in all: the signature, the structure version, the eight fields
// of info, then the subtype and the two date words as zero.
Bytes fixedFileInfo(const FixedInfo& info) {
    Bytes result;
    append32(result, 0xFEEF04BD);  // signature
    append32(result, 0x00010000);  // structure version
    for (const uint32_t field : {info.fileVersionMS, info.fileVersionLS, info.productVersionMS, info.productVersionLS,
                                 info.fileFlagsMask, info.fileFlags, info.fileOS, info.fileType})
        append32(result, field);
    append32(result, 0);  // subtype
    append32(result, 0);  // file date
    append32(result, 0);
    return result;
}

// Four bytes per pair, language first, each half little-endian.
Bytes translations(const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
    Bytes result;
    for (const auto& [language, codePage] : pairs) {
        append16(result, language);
        append16(result, codePage);
    }
    return result;
}

// Writes the header with a placeholder length, then the value length, the type, the key, the value
// and the children. The length is written last, once the size is known.
Bytes encode(const VersionNode& node) {
    Bytes result;
    append16(result, 0);  // length, filled in below
    // Text lengths count UTF-16 units, not bytes: "abc" with its zero is 8 bytes, so 4 is written.
    const size_t trueLength = node.type == 1 ? node.value.size() / 2 : node.value.size();
    append16(result, node.valueLength.value_or(static_cast<uint16_t>(trueLength)));
    append16(result, node.type);
    const Bytes key = utf16(node.key);
    result.insert(result.end(), key.begin(), key.end());
    // Pads relative to this node's own buffer. Each child is appended at a 4-aligned position, so
    // the padding stays aligned within the whole block.
    padTo(result, 4);
    result.insert(result.end(), node.value.begin(), node.value.end());
    for (const VersionNode& child : node.children) {
        padTo(result, 4);
        const Bytes encoded = encode(child);
        result.insert(result.end(), encoded.begin(), encoded.end());
    }
    // The length covers the header, key, value and every child, but not padding after the last
    // child. A node over 65535 bytes would be truncated by the cast.
    put16(result, 0, static_cast<uint16_t>(result.size()));
    return result;
}

Image peImage(const std::vector<Resource>& resources, bool pe32Plus) {
    // type -> name -> language -> index into resources; the maps keep the ids sorted, as the format
    // requires.
    std::map<uint16_t, std::map<uint16_t, std::map<uint16_t, size_t>>> tree;
    // A repeated type, name and language keeps only the last index in the tree. An earlier
    // duplicate still gets a data entry and its data, but no directory entry points to it.
    for (size_t i = 0; i < resources.size(); ++i) tree[resources[i].type][resources[i].name][resources[i].language] = i;

    Bytes section;
    // Appends a 16-byte directory header plus 8 zeroed bytes per entry, stores the entry count at
    // offset 14 as id entries, and returns the table's offset. All tables are reserved before any
    // is filled, because entries point to offsets known only after layout.
    auto table = [&section](size_t entries) {
        const size_t at = section.size();
        section.resize(at + 16 + 8 * entries, 0);
        put16(section, at + 14, static_cast<uint16_t>(entries));
        return at;
    };
    // Entry index sits at table + 16 + 8 * index: the id, then the target offset.
    auto setEntry = [&section](size_t table, size_t index, uint32_t id, size_t target) {
        put32(section, table + 16 + 8 * index, id);
        put32(section, table + 16 + 8 * index + 4, static_cast<uint32_t>(target));
    };

    // The root table, the type tables, the name tables, the data entries, the data: the order in
    // which linkers lay them out.
    const size_t root = table(tree.size());
    std::vector<size_t> typeTables;
    for (const auto& [type, names] : tree) typeTables.push_back(table(names.size()));
    std::vector<std::vector<size_t>> nameTables;
    for (const auto& [type, names] : tree) {
        std::vector<size_t> tables;
        for (const auto& [name, languages] : names) tables.push_back(table(languages.size()));
        nameTables.push_back(tables);
    }
    Image image;
    // One 16-byte data entry per resource, in the order given, so dataEntries[i] belongs to
    // resources[i].
    for (size_t i = 0; i < resources.size(); ++i) {
        image.dataEntries.push_back(section.size());
        section.resize(section.size() + 16, 0);
    }
    for (const Resource& resource : resources) {
        // Each resource's data starts on an 8-byte boundary.
        padTo(section, 8);
        image.resourceData.push_back(section.size());
        section.insert(section.end(), resource.data.begin(), resource.data.end());
    }

    // This walks the tree in the same sorted order used to allocate the tables, so t and n index
    // typeTables and nameTables consistently.
    size_t t = 0;
    for (const auto& [type, names] : tree) {
        setEntry(root, t, type, kSubdirectoryBit | typeTables[t]);
        size_t n = 0;
        for (const auto& [name, languages] : names) {
            setEntry(typeTables[t], n, name, kSubdirectoryBit | nameTables[t][n]);
            size_t l = 0;
            for (const auto& [language, index] : languages)
                setEntry(nameTables[t][n], l++, language, image.dataEntries[index]);
            ++n;
        }
        ++t;
    }
    for (size_t i = 0; i < resources.size(); ++i) {
        // A data entry holds an RVA, not a section offset, followed by the data's size.
        put32(section, image.dataEntries[i], static_cast<uint32_t>(kSectionRva + image.resourceData[i]));
        put32(section, image.dataEntries[i] + 4, static_cast<uint32_t>(resources[i].data.size()));
    }

    const uint32_t sectionSize = static_cast<uint32_t>(section.size());
    // A section of 0x230 bytes gives a raw size of 0x400 and an image size of 0x1000 + 0x1000 =
    // 0x2000.
    const uint32_t rawSize = static_cast<uint32_t>(alignUp(sectionSize, kFileAlignment));
    const uint32_t imageSize = static_cast<uint32_t>(kSectionRva + alignUp(sectionSize, kSectionAlignment));
    // Optional header sizes with 16 data directories: 240 bytes for PE32+, 224 for PE32.
    const uint16_t optionalSize = pe32Plus ? 240 : 224;

    Bytes& out = image.bytes;
    out.assign(kHeadersSize, 0);
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 0x3C, kPeHeader);
    image.peHeader = kPeHeader;
    out[kPeHeader] = 'P';
    out[kPeHeader + 1] = 'E';
    const size_t coff = kPeHeader + 4;
    put16(out, coff, pe32Plus ? 0x8664 : 0x014C);
    put16(out, coff + 2, 1);  // sections
    put16(out, coff + 16, optionalSize);
    // executable image and DLL; large addresses for x64, a 32-bit machine for x86
    put16(out, coff + 18, pe32Plus ? 0x2022 : 0x2102);

    const size_t optional = coff + 20;
    image.optionalHeader = optional;
    put16(out, optional, pe32Plus ? 0x20B : 0x10B);
    out[optional + 2] = 2;                   // linker version
    put32(out, optional + 8, rawSize);       // initialised data
    put32(out, optional + 20, kSectionRva);  // base of code
    if (pe32Plus) {
        // In PE32+ the image base is 64-bit at offset 24: low word 0x80000000 and high word 1.
        put32(out, optional + 24, 0x80000000);  // image base 0x180000000
        put32(out, optional + 28, 1);
    } else {
        put32(out, optional + 24, kSectionRva);  // base of data
        put32(out, optional + 28, 0x10000000);   // image base
    }
    put32(out, optional + 32, kSectionAlignment);
    put32(out, optional + 36, kFileAlignment);
    put16(out, optional + 40, pe32Plus ? 5 : 4);  // operating system version
    put16(out, optional + 48, pe32Plus ? 5 : 4);  // subsystem version
    put16(out, optional + 50, pe32Plus ? 2 : 0);
    put32(out, optional + 56, imageSize);
    put32(out, optional + 60, kHeadersSize);
    put16(out, optional + 68, 2);        // GUI subsystem
    const size_t sizes = optional + 72;  // stack and heap reserve and commit
    // PE32+ stores these sizes in 8 bytes and PE32 in 4. Only the low 32 bits are written, and the
    // high half stays zero.
    const size_t sizeWidth = pe32Plus ? 8 : 4;
    const uint32_t reserveAndCommit[] = {0x100000, 0x1000, 0x100000, 0x1000};
    for (size_t i = 0; i < 4; ++i) put32(out, sizes + i * sizeWidth, reserveAndCommit[i]);
    // After the four sizes come the 4-byte loader flags, then the number of data directories.
    const size_t directoryCount = sizes + 4 * sizeWidth + 4;  // after the loader flags
    put32(out, directoryCount, 16);
    // Each directory is 8 bytes. The resource directory is the third, so it sits 2 * 8 past the
    // first.
    const size_t resourceDirectory = directoryCount + 4 + 2 * 8;
    put32(out, resourceDirectory, kSectionRva);
    put32(out, resourceDirectory + 4, sectionSize);

    const size_t header = optional + optionalSize;
    image.sectionTable = header;
    const char name[] = ".rsrc";
    // Copies the five name characters without the terminating zero; the rest of the 8-byte field
    // is already zero.
    for (size_t i = 0; i + 1 < sizeof name; ++i) out[header + i] = static_cast<uint8_t>(name[i]);
    put32(out, header + 8, sectionSize);
    put32(out, header + 12, kSectionRva);
    put32(out, header + 16, rawSize);
    put32(out, header + 20, kHeadersSize);
    put32(out, header + 36, 0x40000040);  // initialised data, readable

    image.resourceSection = kHeadersSize;
    // Turns the section-relative offsets into file offsets, since the section starts at
    // kHeadersSize in the file.
    for (size_t& at : image.dataEntries) at += kHeadersSize;
    for (size_t& at : image.resourceData) at += kHeadersSize;
    // Pads the section out to rawSize so the file holds all the raw data the section header
    // declares.
    section.resize(rawSize, 0);
    out.insert(out.end(), section.begin(), section.end());
    return image;
}

Image versionModule(const VersionNode& root, bool pe32Plus) {
    // Type, name and language are the same values as Resource's defaults.
    return peImage({Resource{16, 1, 0x409, encode(root)}}, pe32Plus);
}

}  // namespace version_fixtures
