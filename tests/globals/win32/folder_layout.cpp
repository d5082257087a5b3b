// Test support, Windows side: the wine prefix's own folders. Only the temporary folder moves
// into local application data, where Windows keeps it (wine keeps it in the profile).
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "globals/folder_layout.h"
#include "platform/shell_folders.h"

struct FolderLayout::Folders {
    std::optional<std::string> savedTmp;
};

FolderLayout::FolderLayout() : folders_(std::make_unique<Folders>()) {
    if (const char* tmp = getenv("TMP")) folders_->savedTmp = tmp;
    std::string temp = platform::specialFolderPath(platform::kCsidlLocalAppData);
    if (temp.back() != '\\') temp += '\\';
    temp += "Temp";
    std::filesystem::create_directories(temp);
    _putenv_s("TMP", temp.c_str());
}

FolderLayout::~FolderLayout() { _putenv_s("TMP", folders_->savedTmp ? folders_->savedTmp->c_str() : ""); }
