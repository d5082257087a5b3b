// POSIX side: the PE version-resource reader. Every offset and length read from the
// bytes is checked against the bytes before use; nothing read is trusted to be consistent.
#include "platform/posix/pe_version_reader.h"

#include "encoding/little_endian.h"
#include "encoding/windows_1252.h"

namespace platform::pe_version {
namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr uint64_t kPeOffsetField = 0x3C;      // e_lfanew
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint64_t kDataDirectorySize = 8;

constexpr uint64_t kTableHeaderSize = 16;
constexpr uint64_t kTableEntrySize = 8;
constexpr uint64_t kDataEntrySize = 16;
constexpr uint32_t kSubdirectoryBit = 0x80000000;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kVersionInfoName = 1;
constexpr uint32_t kLanguageNeutral = 0;
constexpr uint32_t kLanguageUsEnglish = 0x409;

constexpr uint64_t kNodeHeaderSize = 6;  // wLength, wValueLength, wType

// Little-endian reads that fail instead of reaching outside the bytes. Offsets are 64-bit so that
// adding two 32-bit fields read from a file cannot wrap.
struct Reader {
    Bytes bytes;

    bool has(uint64_t offset, uint64_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }
    std::optional<uint16_t> u16(uint64_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return encoding::littleEndian16(&bytes[offset]);
    }
    std::optional<uint32_t> u32(uint64_t offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return encoding::littleEndian32(&bytes[offset]);
    }
};

// The sections of an image, enough to turn a relative virtual address into file bytes.
struct Sections {
    Reader image;
    uint64_t table = 0;
    uint16_t count = 0;

    // The file bytes from rva to the end of the section's raw data; nothing when rva lies in no
    // section's raw data inside the image.
    std::optional<Bytes> from(uint32_t rva) const {
        for (uint16_t i = 0; i < count; ++i) {
            const uint64_t header = table + i * kSectionHeaderSize;
            const auto address = image.u32(header + 12), rawSize = image.u32(header + 16),
                       rawPointer = image.u32(header + 20);
            if (!address || !rawSize || !rawPointer) return std::nullopt;
            if (rva < *address || rva - *address >= *rawSize) continue;
            const uint64_t start = uint64_t{*rawPointer} + (rva - *address);
            const uint64_t end = std::min<uint64_t>(uint64_t{*rawPointer} + *rawSize, image.bytes.size());
            if (start >= end) return std::nullopt;
            return image.bytes.subspan(start, end - start);
        }
        return std::nullopt;
    }
};

// Where the number of data directories lies in the optional header of each kind of image.
std::optional<uint64_t> directoryCountField(uint16_t magic) {
    if (magic == kPe32Magic) return 92;
    if (magic == kPe32PlusMagic) return 108;
    return std::nullopt;
}

struct Headers {
    Sections sections;
    uint32_t resourceRva = 0;
};

// The section table and the resource directory's RVA, when the headers hold both.
std::optional<Headers> readHeaders(Reader image) {
    if (image.u16(0) != kDosSignature) return std::nullopt;
    const auto peHeader = image.u32(kPeOffsetField);
    if (!peHeader || image.u32(*peHeader) != kPeSignature) return std::nullopt;
    const uint64_t coff = uint64_t{*peHeader} + 4;
    const auto sectionCount = image.u16(coff + 2), optionalSize = image.u16(coff + 16);
    const uint64_t optional = coff + kCoffHeaderSize;
    const auto magic = image.u16(optional);
    const auto countField = magic ? directoryCountField(*magic) : std::nullopt;
    if (!sectionCount || !optionalSize || !countField) return std::nullopt;

    const auto directoryCount = image.u32(optional + *countField);
    const uint64_t resourceEntry = *countField + 4 + kResourceDirectoryIndex * kDataDirectorySize;
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex ||
        resourceEntry + kDataDirectorySize > *optionalSize)
        return std::nullopt;
    const auto resourceRva = image.u32(optional + resourceEntry);
    if (!resourceRva || *resourceRva == 0) return std::nullopt;

    Sections sections{image, optional + *optionalSize, *sectionCount};
    if (!image.has(sections.table, sections.count * kSectionHeaderSize)) return std::nullopt;
    return Headers{sections, *resourceRva};
}

// The directory tables inside the resource section; every offset is relative to the section's
// root table. The descent to the version resource is three tables deep by the format, so it needs
// no visited set: a table that points back at itself is only read three times.
struct ResourceTables {
    Reader section;

    // The offset field of the entry with this id, when it exists and is of the wanted kind.
    std::optional<uint32_t> find(uint64_t table, uint32_t id, bool subdirectory) const {
        std::optional<uint32_t> found;
        forEachIdEntry(table, [&](uint32_t entryId, uint32_t target) {
            if (entryId != id) return true;
            found = kindMatches(target, subdirectory);
            return false;
        });
        return found;
    }

    // The data entry of the version resource's language: neutral, else US English, else the first.
    std::optional<uint32_t> language(uint64_t table) const {
        std::optional<uint32_t> first, neutral, usEnglish;
        forEachIdEntry(table, [&](uint32_t id, uint32_t target) {
            if (!first) first = target;
            if (id == kLanguageNeutral && !neutral) neutral = target;
            if (id == kLanguageUsEnglish && !usEnglish) usEnglish = target;
            return true;
        });
        const auto chosen = neutral ? neutral : usEnglish ? usEnglish : first;
        return chosen ? kindMatches(*chosen, false) : std::nullopt;
    }

private:
    static std::optional<uint32_t> kindMatches(uint32_t target, bool subdirectory) {
        if (((target & kSubdirectoryBit) != 0) != subdirectory) return std::nullopt;
        return target & ~kSubdirectoryBit;
    }

    // Calls visit(id, target) for the entries named by number, in table order, as far as they lie
    // inside the section, until visit returns false. At most 65535 entries by the count's width.
    template <typename Visit>
    void forEachIdEntry(uint64_t table, Visit visit) const {
        const auto named = section.u16(table + 12), numbered = section.u16(table + 14);
        if (!named || !numbered) return;
        for (uint32_t i = *named; i < uint32_t{*named} + *numbered; ++i) {
            const uint64_t entry = table + kTableHeaderSize + i * kTableEntrySize;
            const auto id = section.u32(entry), target = section.u32(entry + 4);
            if (!id || !target || !visit(*id, *target)) return;
        }
    }
};

uint16_t unitFromAnsi(uint8_t c) { return static_cast<uint16_t>(encoding::windows1252Character(static_cast<char>(c))); }

// A unit the code page lacks gets its best fit, as the ANSI version service converts without
// forbidding it, and '?' when it has none.
uint8_t ansiFromUnit(uint16_t unit) { return static_cast<uint8_t>(encoding::windows1252ByteOrBestFit(unit)); }

// Letter case folding for every letter windows-1252 can express, the letters a key in an ANSI
// path can name.
uint16_t foldCase(uint16_t unit) {
    if ((unit >= 'a' && unit <= 'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
        return static_cast<uint16_t>(unit - 0x20);
    switch (unit) {
        case 0x0153: return 0x0152;
        case 0x0161: return 0x0160;
        case 0x017E: return 0x017D;
        case 0x00FF: return 0x0178;
        default: return unit;
    }
}

uint64_t alignTo4(uint64_t offset) { return (offset + 3) & ~uint64_t{3}; }

// One node of a version block. Offsets are relative to the block, whose start is 4-aligned, so
// the format's alignment is relative to it too.
struct Node {
    uint64_t end = 0;  // wLength from the start, cut at the end of the parent
    uint64_t keyStart = 0;
    uint64_t keyUnits = 0;
    uint64_t valueStart = 0;
    uint16_t valueLength = 0;
    bool text = false;
    uint64_t childrenStart = 0;
};

std::optional<Node> readNode(Reader block, uint64_t start, uint64_t limit) {
    const auto length = block.u16(start), valueLength = block.u16(start + 2), type = block.u16(start + 4);
    if (!length || !valueLength || !type || *length < kNodeHeaderSize || start + kNodeHeaderSize > limit)
        return std::nullopt;
    Node node;
    node.end = std::min(start + *length, limit);
    node.keyStart = start + kNodeHeaderSize;
    uint64_t at = node.keyStart;
    for (;; at += 2) {
        if (at + 2 > node.end) return std::nullopt;  // a key without its terminating zero
        if (block.u16(at) == 0) break;
    }
    node.keyUnits = (at - node.keyStart) / 2;
    node.valueStart = alignTo4(at + 2);
    node.valueLength = *valueLength;
    // Any type but binary is text, as the Windows service decides.
    node.text = *type != 0;
    node.childrenStart = alignTo4(node.valueStart + uint64_t{*valueLength} * (node.text ? 2 : 1));
    return node;
}

bool keyEquals(Reader block, const Node& node, std::string_view key) {
    if (node.keyUnits != key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const auto unit = block.u16(node.keyStart + 2 * i);
        if (!unit || foldCase(*unit) != foldCase(unitFromAnsi(static_cast<uint8_t>(key[i])))) return false;
    }
    return true;
}

// Every step moves on by at least one node header, so the walk ends within the parent.
std::optional<Node> findChild(Reader block, const Node& parent, std::string_view key) {
    uint64_t at = parent.childrenStart;
    while (at + kNodeHeaderSize <= parent.end) {
        const auto length = block.u16(at);
        if (!length || *length < kNodeHeaderSize) return std::nullopt;
        const auto child = readNode(block, at, parent.end);
        if (child && keyEquals(block, *child, key)) return child;
        at = alignTo4(at + *length);
    }
    return std::nullopt;
}

std::vector<uint8_t> valueOf(Reader block, const Node& node) {
    std::vector<uint8_t> result;
    if (node.valueStart >= node.end) return result;
    const uint64_t room = node.end - node.valueStart;
    if (!node.text) {
        const uint64_t size = std::min<uint64_t>(node.valueLength, room);
        const auto value = block.bytes.subspan(node.valueStart, size);
        return std::vector<uint8_t>(value.begin(), value.end());
    }
    const uint64_t units = std::min<uint64_t>(node.valueLength, room / 2);
    result.reserve(units);
    for (uint64_t i = 0; i < units; ++i) result.push_back(ansiFromUnit(*block.u16(node.valueStart + 2 * i)));
    return result;
}

}  // namespace

std::optional<std::span<const uint8_t>> findVersionResource(std::span<const uint8_t> image) {
    const auto headers = readHeaders(Reader{image});
    if (!headers) return std::nullopt;
    const Sections& sections = headers->sections;
    const auto section = sections.from(headers->resourceRva);
    if (!section) return std::nullopt;

    const ResourceTables tables{Reader{*section}};
    const auto types = tables.find(0, kRtVersion, true);
    const auto names = types ? tables.find(*types, kVersionInfoName, true) : std::nullopt;
    const auto dataEntry = names ? tables.language(*names) : std::nullopt;
    if (!dataEntry || !tables.section.has(*dataEntry, kDataEntrySize)) return std::nullopt;
    const auto dataRva = tables.section.u32(*dataEntry), dataSize = tables.section.u32(*dataEntry + 4);
    if (!dataRva || !dataSize || *dataSize == 0) return std::nullopt;
    const auto data = sections.from(*dataRva);
    if (!data || data->size() < *dataSize) return std::nullopt;
    return data->first(*dataSize);
}

std::optional<std::vector<uint8_t>> queryValue(std::span<const uint8_t> block, std::string_view subBlock) {
    const Reader reader{block};
    auto node = readNode(reader, 0, block.size());
    size_t at = 0;
    while (node && at < subBlock.size()) {
        const size_t slash = std::min(subBlock.find('\\', at), subBlock.size());
        if (slash > at) node = findChild(reader, *node, subBlock.substr(at, slash - at));
        at = slash + 1;
    }
    if (!node) return std::nullopt;
    return valueOf(reader, *node);
}

}  // namespace platform::pe_version
