// The list groups, Files and MRU: each replaces its whole subkey, so values of an earlier, longer
// list do not survive.
#include "globals/TextRoutines.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"

namespace {

constexpr char kListValuePrefix[] = "file ";
constexpr char kSaveFilesErrorHead[] = "Error saving files (ConfigManager.saveFiles): \r\n";
constexpr char kSaveFilesCaptionSuffix[] = " saveFiles Error";

std::string listValueName(size_t Index) { return kListValuePrefix + std::to_string(Index); }

// Deletes the group's subkey through the product key, then writes the group into a fresh one.
// Whether the delete worked does not matter: a missing subkey is what it is after.
void replaceList(TConfigManager& Store, const SaveGroup& Group) {
    if (Store.OpenPref(cfgPerUserRoam, ProductKey, true, false)) {
        (void)Store.DeletePrefKey(Group.Section);
        Store.ClosePref();
    }
    saveGroup(Store, Group);
}

}  // namespace

// Every entry, empty ones too, so the numbers have no gaps.
SaveGroup filesGroup(const TConfigManager& c) {
    std::vector<SettingRow> Rows;
    for (size_t i = 0; i < c.FileList.size(); ++i) Rows.push_back(pathText(listValueName(i), c.FileList[i]));
    return sectionGroup(scFiles, std::move(Rows));
}

// Blank slots are skipped but keep their number, so the values keep their slots.
SaveGroup mruGroup(const TConfigManager& c) {
    std::vector<SettingRow> Rows;
    for (size_t i = 0; i < c.MRU.size(); ++i)
        if (!IsBlank(c.MRU[i])) Rows.push_back(pathText(listValueName(i), c.MRU[i]));
    return sectionGroup(scMRU, std::move(Rows));
}

void guardSaveFiles(const std::function<void()>& Body) {
    try {
        Body();
    } catch (...) {
        // The box names the thread's last system error, whatever the exception was.
        const uint32_t Error = platform::lastError();
        const std::string Text = kSaveFilesErrorHead + platform::errorMessage(Error);
        platform::showMessageBox(Text, std::string(AppExeName) + kSaveFilesCaptionSuffix,
                                 platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground,
                                 platform::BoxOwner::ApplicationWindow);
    }
}

void TConfigManager::saveFiles() {
    guardSaveFiles([this] { replaceList(*this, filesGroup(*this)); });
}

void TConfigManager::saveMRU() { replaceList(*this, mruGroup(*this)); }
