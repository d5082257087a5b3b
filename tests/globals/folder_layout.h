// Test support for the folder tests: the special folders they run against, nested as on a
// Windows installation (Common Files inside Program Files, the temporary folder inside local
// application data). POSIX: fresh folders in a temporary folder, through QM_CSIDL_<number> and
// TMPDIR. Windows: the wine prefix's own folders, as they are.
#pragma once

#include <memory>

class FolderLayout {
public:
    FolderLayout();
    ~FolderLayout();
    FolderLayout(const FolderLayout&) = delete;
    FolderLayout& operator=(const FolderLayout&) = delete;

private:
    struct Folders;
    std::unique_ptr<Folders> folders_;
};
