// Test support for the file back end: the parts both sides share.
#include "prefs/file_backend_folders.h"

#include "globals/KnownFolders.h"
#include "platform/files.h"

std::string FileBackEndFolders::productFolder(int csidl) const {
    return GetSpecialFolderDir(csidl) + "Velmora Labs\\Quillmark 4\\";
}

std::string FileBackEndFolders::programFolder() const {
    const std::string program = platform::expandFileName(platform::programPath());
    return program.substr(0, program.rfind('\\') + 1);
}
