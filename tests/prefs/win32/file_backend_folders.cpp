// Test support, Windows side: the wine prefix's own application-data folders, cleared of the
// maker's folder before and after, and the test program's folder cleared of the product's file.
#include <filesystem>

#include "globals/KnownFolders.h"
#include "platform/ini_file.h"
#include "platform/shell_folders.h"
#include "prefs/file_backend_folders.h"

struct FileBackEndFolders::Folders {};

namespace {

// The profile API keeps a copy of each file it read, even after the file is gone, until it is
// told to flush: every file is flushed before it is removed.
void removeProductFiles(const FileBackEndFolders& folders) {
    std::error_code ignored;
    for (const int csidl : {platform::kCsidlAppData, platform::kCsidlLocalAppData, platform::kCsidlCommonAppData}) {
        platform::IniFile(folders.productFolder(csidl) + "Quillmark.ini").flush();
        std::filesystem::remove_all(GetSpecialFolderDir(csidl) + "Velmora Labs", ignored);
    }
    platform::IniFile(folders.programFolder() + "Quillmark.ini").flush();
    std::filesystem::remove(folders.programFolder() + "Quillmark.ini", ignored);
}

}  // namespace

FileBackEndFolders::FileBackEndFolders() : folders_(std::make_unique<Folders>()) { removeProductFiles(*this); }

FileBackEndFolders::~FileBackEndFolders() { removeProductFiles(*this); }
