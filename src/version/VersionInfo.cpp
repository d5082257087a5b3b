// TVersionInfo: the string items with their translation search, the file flags and the version
// numbers, read through the platform's version-information service.
#include "version/VersionInfo.h"

#include <algorithm>
#include <optional>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "globals/TextRoutines.h"
#include "platform/files.h"
#include "platform/version_resource.h"

namespace {

constexpr char kRootBlock[] = "\\";
constexpr char kTranslationTable[] = "\\VarFileInfo\\Translation";
constexpr char kStringTable[] = "\\StringFileInfo\\";
// The table read when a resource has no translation table; the path has no leading backslash.
constexpr char kDefaultStringTable[] = "StringFileInfo\\040904E4\\";
constexpr size_t kTranslationSize = 4;  // a 16-bit language and a 16-bit code page

// VS_FIXEDFILEINFO: its size and where the fields read here lie.
constexpr size_t kFixedFileInfoSize = 52;
constexpr size_t kFileVersionMSOffset = 8;
constexpr size_t kFileVersionLSOffset = 12;
constexpr size_t kFileFlagsOffset = 28;

struct FileFlagName {
    uint32_t bit;
    const char* text;
};
// The debug flag is reported as Test.
constexpr FileFlagName kFileFlagNames[] = {
    {0x01, ", Test"},    {0x02, ", Pre-release"},  {0x04, ", Patched"},
    {0x08, ", Private"}, {0x10, ", InfoInferred"}, {0x20, ", Special"},
};
constexpr char kFileFlagsSuffix[] = " version";

struct FixedFileInfo {
    uint32_t fileVersionMS;
    uint32_t fileVersionLS;
    uint32_t fileFlags;
};

uint32_t readU32(const std::vector<uint8_t>& Bytes, size_t Offset) { return encoding::littleEndian32(&Bytes[Offset]); }

uint16_t readU16(const std::vector<uint8_t>& Bytes, size_t Offset) { return encoding::littleEndian16(&Bytes[Offset]); }

// The fixed part counts only when the service returns all of it: a shorter value holds no file
// version or flags to read.
std::optional<FixedFileInfo> queryFixedFileInfo(std::vector<uint8_t>& Block) {
    const auto Value = platform::queryVersionValue(Block, kRootBlock);
    if (!Value || Value->size() < kFixedFileInfoSize) return std::nullopt;
    return FixedFileInfo{readU32(*Value, kFileVersionMSOffset), readU32(*Value, kFileVersionLSOffset),
                         readU32(*Value, kFileFlagsOffset)};
}

// A text value up to its terminating zero.
std::string textOf(const std::vector<uint8_t>& Value) {
    return std::string(Value.begin(), std::find(Value.begin(), Value.end(), uint8_t{0}));
}

// "%.4x": four lowercase hexadecimal digits, all a 16-bit number needs.
std::string hex4(uint16_t Number) { return encoding::hexNumber(Number, encoding::HexLetters::Lower, 4); }

// "\StringFileInfo\<language><code page>\", built by appending: GCC 12 warns wrongly about a
// chain of concatenations here.
std::string stringTableOf(uint16_t Language, uint16_t CodePage) {
    std::string Path = kStringTable;
    Path += hex4(Language);
    Path += hex4(CodePage);
    Path += '\\';
    return Path;
}

// The first translation that has the item gives its text; without a translation table only the
// default table is asked.
std::string queryStringItem(std::vector<uint8_t>& Block, const std::string& Item) {
    const auto Translations = platform::queryVersionValue(Block, kTranslationTable);
    if (!Translations) {
        const auto Value = platform::queryVersionValue(Block, kDefaultStringTable + Item);
        return Value ? textOf(*Value) : std::string();
    }
    for (size_t At = 0; At + kTranslationSize <= Translations->size(); At += kTranslationSize) {
        const std::string Path = stringTableOf(readU16(*Translations, At), readU16(*Translations, At + 2)) + Item;
        if (const auto Value = platform::queryVersionValue(Block, Path)) return textOf(*Value);
    }
    return {};
}

std::string describeFileFlags(uint32_t FileFlags) {
    std::string Text;
    for (const FileFlagName& Flag : kFileFlagNames)
        if ((FileFlags & Flag.bit) != 0) Text += Flag.text;
    if (Text.empty()) return Text;
    return Text.substr(2) + kFileFlagsSuffix;
}

// The text before the first "." of Rest, trimmed, and Rest becomes the trimmed text after it.
// Without a "." the field is empty and Rest stays whole.
std::string splitOff(std::string& Rest) {
    const size_t Dot = Rest.find('.');
    if (Dot == std::string::npos) return {};
    std::string Field = trimControls(Rest.substr(0, Dot));
    Rest = trimControls(Rest.substr(Dot + 1));
    return Field;
}

}  // namespace

TVersionInfo::TVersionInfo() { SetFileName(platform::programPath()); }

void TVersionInfo::SetFileName(const std::string& Value) {
    if (Value == fileName_) return;
    fileName_ = Value;
    ReadResource();
}

// A file without a version resource clears the texts of the file read before, so that they never
// describe a module they do not come from.
void TVersionInfo::ReadResource() {
    resource_ = {};
    texts_ = {};
    std::vector<uint8_t> Block;
    if (!platform::readVersionInfo(fileName_, Block).ok()) return;
    resource_ = std::move(Block);

    static constexpr struct {
        const char* Name;
        std::string Texts::*Field;
    } kStringItems[] = {
        {"CompanyName", &Texts::CompanyName},           {"FileDescription", &Texts::FileDescription},
        {"FileVersion", &Texts::FileVersion},           {"InternalName", &Texts::InternalName},
        {"LegalCopyright", &Texts::LegalCopyright},     {"LegalTradeMarks", &Texts::LegalTradeMarks},
        {"OriginalFilename", &Texts::OriginalFilename}, {"ProductName", &Texts::ProductName},
        {"ProductVersion", &Texts::ProductVersion},     {"Comments", &Texts::Comments},
    };
    for (const auto& Item : kStringItems) texts_.*Item.Field = queryStringItem(resource_, Item.Name);

    const auto Fixed = queryFixedFileInfo(resource_);
    if (Fixed) {
        texts_.FileFlagsText = describeFileFlags(Fixed->fileFlags);
        texts_.MajorVersion = std::to_string(Fixed->fileVersionMS >> 16);
        texts_.MinorVersion = std::to_string(Fixed->fileVersionMS & 0xFFFF);
        texts_.Release = std::to_string(Fixed->fileVersionLS >> 16);
        texts_.Build = std::to_string(Fixed->fileVersionLS & 0xFFFF);
    } else if (!texts_.FileVersion.empty()) {
        std::string Rest = texts_.FileVersion;
        texts_.MajorVersion = splitOff(Rest);
        texts_.MinorVersion = splitOff(Rest);
        texts_.Release = splitOff(Rest);
        texts_.Build = Rest;
    }
}
