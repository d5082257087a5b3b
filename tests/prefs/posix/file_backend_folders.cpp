// Test support, POSIX side: the application-data folders as fresh folders in a temporary folder.
#include <filesystem>

#include "platform/files.h"
#include "platform/shell_folders.h"
#include "prefs/file_backend_folders.h"
#include "support/TempFolder.h"
#include "support/posix/ScopedEnvironment.h"

// Bundles the temporary root with the environment overrides; members are destroyed in reverse
// order, so env goes before root.
struct FileBackEndFolders::Folders {
    TempFolder root;
    ScopedEnvironment env;
};

FileBackEndFolders::FileBackEndFolders() : folders_(std::make_unique<Folders>()) {
    // Each of the three folder ids gets its own folder "csidl-<id>" under the root, and the
    // variable QM_CSIDL_<id> is set to that folder's host path.
    for (const int csidl : {platform::kCsidlAppData, platform::kCsidlLocalAppData, platform::kCsidlCommonAppData}) {
        const std::filesystem::path host = folders_->root.host() / ("csidl-" + std::to_string(csidl));
        std::filesystem::create_directories(host);
        folders_->env.set("QM_CSIDL_" + std::to_string(csidl), host.string());
    }
    std::error_code ignored;
    // Removing Quillmark.ini here and in the destructor, with the error ignored so a missing file
    // is no failure, keeps any earlier settings file out of the test.
    std::filesystem::remove(platform::hostPath(programFolder() + "Quillmark.ini"), ignored);
}

FileBackEndFolders::~FileBackEndFolders() {
    std::error_code ignored;
    std::filesystem::remove(platform::hostPath(programFolder() + "Quillmark.ini"), ignored);
}
