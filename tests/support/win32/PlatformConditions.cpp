// Test support, Windows side: asks the system itself, through the C library's open of a probe
// file without write permission.
#include "support/PlatformConditions.h"

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

bool readOnlyFilesAreWritable() {
    static const bool writable = [] {
        namespace fs = std::filesystem;
        TempFolder folder;
        const fs::path probe = folder.host() / "probe.txt";
        std::ofstream(probe).put('x');
        const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        fs::permissions(probe, write, fs::perm_options::remove);
        const bool opened = std::ofstream(probe, std::ios::app).is_open();
        fs::permissions(probe, write, fs::perm_options::add);
        return opened;
    }();
    return writable;
}
