// Windows side of the shell folders: the shell's item identifier lists, GetTempPathA and
// GetLogicalDrives.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "platform/shell_folders.h"
#include "platform/win32/window_handles.h"

namespace platform {
namespace {

struct IdListDeleter {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, IdListDeleter>;

}  // namespace

std::string specialFolderPath(int csidl) {
    PIDLIST_ABSOLUTE raw = nullptr;
    const HRESULT result = SHGetSpecialFolderLocation(win32::applicationWindow(), csidl, &raw);
    const IdList list(raw);
    if (FAILED(result) || !list) return {};
    char buffer[MAX_PATH] = {};
    // A virtual folder (the printers, the network) has an item list but no path. Windows fails
    // the conversion; wine returns the folder's parsing name ("::{...}"), which is no path either.
    if (!SHGetPathFromIDListA(list.get(), buffer) || buffer[0] == ':') return {};
    return buffer;
}

std::string tempPath() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

uint32_t logicalDrives() { return GetLogicalDrives(); }

}  // namespace platform
