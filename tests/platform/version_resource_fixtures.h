// Test support: version blocks and PE images written byte by byte, for the shapes a resource
// compiler cannot produce (no fixed part, odd lengths) and for damaged files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace version_fixtures {

using Bytes = std::vector<uint8_t>;

// One node of a version block: a key, a value and child nodes. The value length written is the
// true one (characters for text, bytes otherwise) unless valueLength says otherwise.
struct VersionNode {
    std::string key;
    uint16_t type = 0;  // 1: text, 0: binary
    Bytes value;
    std::vector<VersionNode> children;
    std::optional<uint16_t> valueLength;
};

// A text value, stored as UTF-16 with its terminating zero counted. Text is Latin-1 here, so that a
// character such as "\xA9" stands for U+00A9.
VersionNode textValue(const std::string& key, const std::string& text);
VersionNode binaryValue(const std::string& key, Bytes value);
VersionNode block(const std::string& key, std::vector<VersionNode> children);

struct FixedInfo {
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t productVersionMS = 0;
    uint32_t productVersionLS = 0;
    uint32_t fileFlagsMask = 0x3F;
    uint32_t fileFlags = 0;
    uint32_t fileOS = 0x40004;  // VOS_NT_WINDOWS32
    uint32_t fileType = 2;      // VFT_DLL
};
// A whole VS_FIXEDFILEINFO (52 bytes) with its signature.
Bytes fixedFileInfo(const FixedInfo& info);

// Translation table value: pairs of language and code page.
Bytes translations(const std::vector<std::pair<uint16_t, uint16_t>>& pairs);

// The node and everything below it, as the version service finds it in a module.
Bytes encode(const VersionNode& node);

struct Resource {
    uint16_t type = 16;  // RT_VERSION
    uint16_t name = 1;
    uint16_t language = 0x409;
    Bytes data;
};

struct Image {
    Bytes bytes;
    // File offsets of the structures that damage tests aim at.
    size_t peHeader = 0;
    size_t optionalHeader = 0;
    size_t sectionTable = 0;
    size_t resourceSection = 0;       // the root directory
    std::vector<size_t> dataEntries;  // one per resource, in the order given
    std::vector<size_t> resourceData;
};

// A resource-only DLL holding the given resources in its one section, ".rsrc": PE32+ for x64, or
// PE32 for x86 when pe32Plus is false. Windows loads it as a data file.
Image peImage(const std::vector<Resource>& resources, bool pe32Plus = true);

// A module holding one version resource.
Image versionModule(const VersionNode& root, bool pe32Plus = true);

// Little-endian stores for damage tests.
void put16(Bytes& bytes, size_t offset, uint16_t value);
void put32(Bytes& bytes, size_t offset, uint32_t value);

std::string asText(const Bytes& bytes);

// A module that the build made with the MinGW tools, in the system's path syntax:
// "version_fixtures\<name>" next to the running test program.
std::string builtModule(const std::string& name);

}  // namespace version_fixtures
