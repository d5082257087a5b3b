// Test support for the file back end: the application-data folders of the File location and the
// program's folder of the On USB location, without the product's file while the object lives.
// POSIX: fresh folders through QM_CSIDL_<number>. Windows: the wine prefix's own folders, whose
// "Velmora Labs" folders are removed before and after.
#pragma once

#include <memory>
#include <string>

class FileBackEndFolders {
public:
    FileBackEndFolders();
    ~FileBackEndFolders();
    FileBackEndFolders(const FileBackEndFolders&) = delete;
    FileBackEndFolders& operator=(const FileBackEndFolders&) = delete;

    // The File location's folder below the special folder with this CSIDL number.
    std::string productFolder(int csidl) const;
    // The On USB location's folder: the test program's own, with a final backslash.
    std::string programFolder() const;

private:
    struct Folders;
    std::unique_ptr<Folders> folders_;
};
