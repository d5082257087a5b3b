// The special folders and their fall-back chains.
#include "globals/KnownFolders.h"

#include "globals/PathParts.h"
#include "globals/PrefLocation.h"
#include "globals/TextRoutines.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace {

constexpr char kAppExeFolderToken[] = "[AppExeFolder]";

constexpr char kOnUsbDocuments[] = "[AppExeFolder]\\Data\\Documents\\";
constexpr char kOnUsbTemp[] = "[AppExeFolder]\\Data\\Temp\\";
constexpr char kOnUsbCommonAppData[] = "[AppExeFolder]..\\ProgramData\\";

constexpr char kDefaultDocuments[] = "C:\\My Documents\\";
constexpr char kDefaultTemp[] = "C:\\Temp\\";
constexpr char kDefaultCommonAppData[] = "C:\\Documents and Settings\\All Users\\Application Data\\";

// A folder result: empty stays empty (no folder), anything else ends with a backslash.
std::string folderResult(const std::string& Path) { return Path.empty() ? Path : withFinalBackslash(Path); }

constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kCommonAppDataValue[] = "Common AppData";
constexpr char kNotTextMessage[] = "The registry value Common AppData is not text";

bool onUsb() { return PrefLocation == plOnUSB; }

// The machine's record of the folder, from the days before the shell could be asked for it.
// A missing key or value gives empty text; a value that is not text raises an error.
std::string commonAppDataFromRegistry() {
    namespace reg = platform::registry;
    reg::Key Key;
    if (!reg::openKey(reg::Key(reg::Root::LocalMachine), kShellFoldersKey, reg::kKeyRead, Key).ok()) return {};
    reg::Value Value;
    if (!reg::queryValue(Key, kCommonAppDataValue, Value).ok()) return {};
    if (Value.type != reg::kRegSz && Value.type != reg::kRegExpandSz) throw EFolderError(kNotTextMessage);
    // The stored text may carry its terminating zero. A blank entry names no folder: with its
    // backslash added it would no longer count as blank.
    const std::string Folder = Value.data.substr(0, Value.data.find('\0'));
    return isBlank(Folder) ? std::string() : withFinalBackslash(Folder);
}

}  // namespace

std::string GetSpecialFolderDir(int CSIDL) { return folderResult(platform::specialFolderPath(CSIDL)); }

std::string GetDesktopDir() { return GetSpecialFolderDir(platform::kCsidlDesktop); }

std::string GetMyDocumentsDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbDocuments);
    const std::string Folder = GetSpecialFolderDir(platform::kCsidlPersonal);
    return isBlank(Folder) ? kDefaultDocuments : Folder;
}

std::string GetTempDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbTemp);
    std::string Candidate = folderResult(platform::tempPath());
    if (isBlank(Candidate)) Candidate = kDefaultTemp;
    return platform::expandFileName(Candidate);
}

std::string GetCommonAppDataDir() {
    if (onUsb()) return ExpandAppExeFolder(kOnUsbCommonAppData);
    std::string Folder = GetSpecialFolderDir(platform::kCsidlCommonAppData);
    if (isBlank(Folder)) Folder = commonAppDataFromRegistry();
    return isBlank(Folder) ? kDefaultCommonAppData : Folder;
}

std::string ExpandAppExeFolder(const std::string& Path) {
    const std::string Folder = folderOfPath(platform::expandFileName(platform::programPath()));
    return platform::expandFileName(ReplaceAll(Path, kAppExeFolderToken, Folder));
}
