// The shell's special folders by CSIDL number, the temporary-files folder and the logical drives.
// Windows: the shell's item identifier lists, GetTempPathA, GetLogicalDrives. POSIX: host folders
// in the Z: view (the XDG folders, see README), each overridable through QM_CSIDL_<number>.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The CSIDL numbers this system asks for.
inline constexpr int kCsidlDesktop = 0;
inline constexpr int kCsidlPersonal = 5;
inline constexpr int kCsidlAppData = 26;
inline constexpr int kCsidlLocalAppData = 28;
inline constexpr int kCsidlCommonAppData = 35;
inline constexpr int kCsidlProgramFiles = 38;
inline constexpr int kCsidlProgramFilesCommon = 43;
inline constexpr int kCsidlCommonDocuments = 46;

// The file-system path of the special folder with this CSIDL number, as the shell reports it
// (normally without a final backslash). Empty when the shell gives no path: an unknown number,
// a virtual folder, a failed query. Windows: the item identifier list, owned by the application
// window, converted in a buffer of 260 characters. POSIX: the folder need not exist.
std::string specialFolderPath(int csidl);

// The system's temporary-files path as it reports it (GetTempPathA, with a final backslash);
// empty when it reports none. POSIX: TMPDIR, else /tmp.
std::string tempPath();

// The logical drives present: bit 0 is drive A, bit 25 drive Z. POSIX: drive Z.
uint32_t logicalDrives();

}  // namespace platform
