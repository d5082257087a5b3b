// TVersionInfo: the version resource of a module file offered as texts: the ten standard string
// items, the four numbers of the file version and a description of the file flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVersionInfo {
public:
    // Reads the program's own file.
    TVersionInfo();
    TVersionInfo(const TVersionInfo&) = delete;
    TVersionInfo& operator=(const TVersionInfo&) = delete;

    const std::string& FileName() const { return fileName_; }
    // Reads the version resource of the file, unless Value is exactly the current name. A file
    // without a version resource (or none at all) leaves every text empty.
    void SetFileName(const std::string& Value);

    const std::string& CompanyName() const { return texts_.CompanyName; }
    const std::string& FileDescription() const { return texts_.FileDescription; }
    const std::string& FileVersion() const { return texts_.FileVersion; }
    const std::string& InternalName() const { return texts_.InternalName; }
    const std::string& LegalCopyright() const { return texts_.LegalCopyright; }
    const std::string& LegalTradeMarks() const { return texts_.LegalTradeMarks; }
    const std::string& OriginalFilename() const { return texts_.OriginalFilename; }
    const std::string& ProductName() const { return texts_.ProductName; }
    const std::string& ProductVersion() const { return texts_.ProductVersion; }
    const std::string& Comments() const { return texts_.Comments; }
    // "Test, Pre-release version" and the like; empty without flags or without the fixed part.
    const std::string& FileFlagsText() const { return texts_.FileFlagsText; }
    const std::string& MajorVersion() const { return texts_.MajorVersion; }
    const std::string& MinorVersion() const { return texts_.MinorVersion; }
    const std::string& Release() const { return texts_.Release; }
    const std::string& Build() const { return texts_.Build; }

    // Size in bytes of the version information held; 0 when none is held.
    uint32_t ResourceSize() const { return static_cast<uint32_t>(resource_.size()); }

private:
    struct Texts {
        std::string CompanyName;
        std::string FileDescription;
        std::string FileVersion;
        std::string InternalName;
        std::string LegalCopyright;
        std::string LegalTradeMarks;
        std::string OriginalFilename;
        std::string ProductName;
        std::string ProductVersion;
        std::string Comments;
        std::string FileFlagsText;
        std::string MajorVersion;
        std::string MinorVersion;
        std::string Release;
        std::string Build;
    };

    void ReadResource();

    std::string fileName_;
    std::vector<uint8_t> resource_;
    Texts texts_;
};
