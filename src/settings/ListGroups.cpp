// The list groups, Files and MRU: each replaces its whole subkey, so values of an earlier, longer
// list do not survive.
#include <exception>

#include "globals/TextRoutines.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "prefs/StoreError.h"
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"

namespace {

constexpr char kListValuePrefix[] = "file ";
constexpr char kSaveFilesErrorHead[] = "Error saving files (ConfigManager.saveFiles): \r\n";
constexpr char kSaveFilesCaptionSuffix[] = " saveFiles Error";
constexpr char kSaveMRUErrorHead[] = "Error saving the most recently used files (ConfigManager.saveMRU): \r\n";
constexpr char kSaveMRUCaptionSuffix[] = " saveMRU Error";
constexpr char kOldListRemains[] = "The old list could not be removed, so the new one was not saved: ";

std::string listValueName(size_t Index) { return kListValuePrefix + std::to_string(Index); }

// Whether the old list is still there after its delete answered false, which a missing subkey
// answers too. The registry lists the machine's values where the user has none; those are no
// stale values of the user's list, so the user's own subkey must still open as well.
bool oldListRemains(TConfigManager& Store, const std::string& Section) {
    std::vector<std::string> Names;
    if (Store.Operations.GetValueNames) Store.Operations.GetValueNames(Section, Section, Names);
    if (Names.empty()) return false;
    Store.ClosePref();
    const bool Remains = Store.OpenPref(cfgPerUserRoam, groupKeyPath(Section), false, false);
    if (Store.isOpen()) Store.ClosePref();
    return Remains;
}

// Deletes the group's subkey through the product key, then writes the group into a fresh one. A
// new list written beside old values that could not be deleted would mix the two lists, so then
// the group stops with an error that names the subkey.
void replaceList(TConfigManager& Store, const SaveGroup& Group) {
    if (Store.OpenPref(cfgPerUserRoam, ProductKey, true, false)) {
        const bool Remains = !Store.DeletePrefKey(Group.section) && oldListRemains(Store, Group.section);
        if (Store.isOpen()) Store.ClosePref();
        if (Remains) throw EStoreError(kOldListRemains + Group.section);
    }
    saveGroup(Store, Group);
}

// Whatever escapes a list group is shown in the group's own box: the error's own text, or the
// thread's last system error for an error that carries none.
void guardList(const char* Head, const char* CaptionSuffix, const std::function<void()>& Body) {
    std::string Reason;
    try {
        Body();
        return;
    } catch (const std::exception& Error) {
        Reason = Error.what();
    } catch (...) {
    }
    if (Reason.empty()) Reason = platform::errorMessage(platform::lastError());
    platform::showMessageBox(Head + Reason, std::string(AppExeName) + CaptionSuffix,
                             platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground,
                             platform::BoxOwner::ApplicationWindow);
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
        if (!isBlank(c.MRU[i])) Rows.push_back(pathText(listValueName(i), c.MRU[i]));
    return sectionGroup(scMRU, std::move(Rows));
}

void guardSaveFiles(const std::function<void()>& Body) {
    guardList(kSaveFilesErrorHead, kSaveFilesCaptionSuffix, Body);
}

void TConfigManager::saveFiles() {
    guardSaveFiles([this] { replaceList(*this, filesGroup(*this)); });
}

void TConfigManager::saveMRU() {
    guardList(kSaveMRUErrorHead, kSaveMRUCaptionSuffix, [this] { replaceList(*this, mruGroup(*this)); });
}
