// The initialisation-file back end's opens: the file in the product's folder under an
// application-data folder chosen by scope (File), or beside the program (On USB).
#include <memory>

#include "globals/ForceDirectories.h"
#include "globals/KnownFolders.h"
#include "globals/PathParts.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/shell_folders.h"
#include "prefs/ConfigCommon.h"
#include "prefs/FileEntries.h"

namespace {

constexpr char kIniFileName[] = "Quillmark.ini";
constexpr char kProductFolder[] = "Velmora Labs\\Quillmark 4\\";

// The application-data folder of a scope; 0 for a scope that has none.
int folderOfScope(cfgDataScope Scope, bool MachineWide) {
    if (MachineWide || Scope == cfgPerMachine) return platform::kCsidlCommonAppData;
    if (Scope == cfgPerUserRoam) return platform::kCsidlAppData;
    if (Scope == cfgPerUserNonRoam) return platform::kCsidlLocalAppData;
    return 0;
}

}  // namespace

// Both opens let an error raised on the way go on to OpenPref, which reports the failed open with
// the error's own text.
bool TConfigBase::OpenPref_File(cfgDataScope Scope) {
    MachineWide = UseMachineSettings;
    fillFileEntries(*this);
    const int Csidl = folderOfScope(Scope, MachineWide);
    if (Csidl == 0) return false;
    // A shell that reports no folder leaves nowhere to put the file: the open fails rather than
    // placing it in the root of the current drive.
    const std::string AppData = GetSpecialFolderDir(Csidl);
    if (AppData.empty()) return false;
    IniFolder = AppData + kProductFolder;
    // A folder that cannot be created shows up as the first write's failure.
    ForceDirectoriesEx(IniFolder);
    IniFileName = kIniFileName;
    IniFile = std::make_unique<platform::IniFile>(IniFolder + IniFileName);
    return true;
}

bool TConfigBase::OpenPref_OnUSB(cfgDataScope) {
    MachineWide = true;
    fillFileEntries(*this);
    IniFolder = folderOfPath(platform::expandFileName(platform::programPath()));
    IniFileName = kIniFileName;
    IniFile = std::make_unique<platform::IniFile>(IniFolder + IniFileName);
    return true;
}
