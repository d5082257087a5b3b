// The special folders and their fall-back chains.
#include "globals/SpecialFolders.h"

#include "globals/TextRoutines.h"
#include "platform/files.h"
#include "platform/shell_folders.h"
#include "prefs/PrefsLocationRtns.h"

namespace {

constexpr char kAppExeFolderToken[] = "[AppExeFolder]";

constexpr char kOnUsbDocuments[] = "[AppExeFolder]\\Data\\Documents\\";
constexpr char kOnUsbTemp[] = "[AppExeFolder]\\Data\\Temp\\";
// The token's folder ends with a backslash, so ".." here climbs from the program's folder to its
// parent.
constexpr char kOnUsbCommonAppData[] = "[AppExeFolder]..\\ProgramData\\";

constexpr char kDefaultDocuments[] = "C:\\My Documents\\";
constexpr char kDefaultTemp[] = "C:\\Temp\\";
constexpr char kDefaultCommonAppData[] = "C:\\Documents and Settings\\All Users\\Application Data\\";

// Empty text stays empty, so a folder the shell does not give stays blank and the callers'
// defaults take over.
std::string withFinalBackslash(std::string Path) {
    if (!Path.empty() && Path.back() != '\\') Path += '\\';
    return Path;
}

// PrefLocation is read on every call, so a change to it applies to the next lookup.
bool onUsb() { return PrefLocation == plOnUSB; }

}  // namespace

std::string GetSpecialFolderDir(int CSIDL) { return withFinalBackslash(platform::specialFolderPath(CSIDL)); }

std::string GetDesktopDir() { return GetSpecialFolderDir(platform::kCsidlDesktop); }

// The order is USB first, then the shell's folder, then the fixed default.
std::string GetMyDocumentsDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbDocuments);
    const std::string Folder = GetSpecialFolderDir(platform::kCsidlPersonal);
    return IsBlank(Folder) ? kDefaultDocuments : Folder;
}

std::string GetTempDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbTemp);
    std::string Candidate = withFinalBackslash(platform::tempPath());
    if (IsBlank(Candidate)) Candidate = kDefaultTemp;
    // The temporary path is passed through expandFileName before it is returned.
    return platform::expandFileName(Candidate);
}

std::string GetCommonAppDataDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbCommonAppData);
    const std::string Folder = GetSpecialFolderDir(platform::kCsidlCommonAppData);
    return IsBlank(Folder) ? kDefaultCommonAppData : Folder;
}

std::string ExpandAppExeFolder(const std::string& Path) {
    const std::string Program = platform::expandFileName(platform::programPath());
    // When the path has no backslash, npos + 1 wraps to 0 and the folder is empty, so the token is
    // simply removed. "C:\App\q.exe" gives "C:\App\".
    const std::string Folder = Program.substr(0, Program.find_last_of('\\') + 1);
    return platform::expandFileName(ReplaceAll(Path, kAppExeFolderToken, Folder));
}
