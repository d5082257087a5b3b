// Test support, POSIX side: the special folders as fresh folders below a temporary folder.
#include "globals/folder_layout.h"

#include <filesystem>

#include "platform/shell_folders.h"
#include "support/TempFolder.h"
#include "support/posix/ScopedEnvironment.h"

// Holds everything the layout changes; env is declared after root, so it is destroyed before root,
// the reverse of declaration.
struct FolderLayout::Folders {
    TempFolder root;
    ScopedEnvironment env;

    // Creates the folder with any missing parents below root, then points the variable at its host
    // path; place("TMPDIR", "Users/ann/AppData/Local/Temp") makes Users, ann, AppData, Local and
    // Temp in one call.
    void place(const std::string& variable, const std::string& relative) {
        const std::filesystem::path host = root.host() / relative;
        std::filesystem::create_directories(host);
        env.set(variable, host.string());
    }
};

// Each special folder gets its own variable, QM_CSIDL_ followed by the folder's number in decimal,
// and a path that mirrors a Windows profile below root.
FolderLayout::FolderLayout() : folders_(std::make_unique<Folders>()) {
    const auto csidl = [](int number) { return "QM_CSIDL_" + std::to_string(number); };
    folders_->place(csidl(platform::kCsidlDesktop), "Users/ann/Desktop");
    folders_->place(csidl(platform::kCsidlPersonal), "Users/ann/Documents");
    folders_->place(csidl(platform::kCsidlAppData), "Users/ann/AppData/Roaming");
    folders_->place(csidl(platform::kCsidlLocalAppData), "Users/ann/AppData/Local");
    // TMPDIR is placed inside the local application-data folder, so the temporary folder lies
    // below it.
    folders_->place("TMPDIR", "Users/ann/AppData/Local/Temp");
    folders_->place(csidl(platform::kCsidlCommonAppData), "ProgramData");
    folders_->place(csidl(platform::kCsidlProgramFiles), "Program Files");
    folders_->place(csidl(platform::kCsidlProgramFilesCommon), "Program Files/Common Files");
    folders_->place(csidl(platform::kCsidlCommonDocuments), "Users/Public/Documents");
}

// Defaulted here, where Folders is a complete type: the unique_ptr needs the full type to delete
// it.
FolderLayout::~FolderLayout() = default;
