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

    const std::string& FileName() const { return FFileName; }
    // Reads the version resource of the file, unless Value is exactly the current name. A file
    // without a version resource (or none at all) leaves every text empty.
    void SetFileName(const std::string& Value);

    const std::string& CompanyName() const { return FTexts.CompanyName; }
    const std::string& FileDescription() const { return FTexts.FileDescription; }
    const std::string& FileVersion() const { return FTexts.FileVersion; }
    const std::string& InternalName() const { return FTexts.InternalName; }
    const std::string& LegalCopyright() const { return FTexts.LegalCopyright; }
    const std::string& LegalTradeMarks() const { return FTexts.LegalTradeMarks; }
    const std::string& OriginalFilename() const { return FTexts.OriginalFilename; }
    const std::string& ProductName() const { return FTexts.ProductName; }
    const std::string& ProductVersion() const { return FTexts.ProductVersion; }
    const std::string& Comments() const { return FTexts.Comments; }
    // "Test, Pre-release version" and the like; empty without flags or without the fixed part.
    const std::string& FileFlagsText() const { return FTexts.FileFlagsText; }
    const std::string& MajorVersion() const { return FTexts.MajorVersion; }
    const std::string& MinorVersion() const { return FTexts.MinorVersion; }
    const std::string& Release() const { return FTexts.Release; }
    const std::string& Build() const { return FTexts.Build; }

    // Size in bytes of the version information held; 0 when none is held.
    uint32_t ResourceSize() const { return static_cast<uint32_t>(FResource.size()); }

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

    std::string FFileName;
    std::vector<uint8_t> FResource;
    Texts FTexts;
};
