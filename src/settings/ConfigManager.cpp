// The catalogue object, its save dispatcher and the table-driven save groups, and the event
// log's connection to the catalogue.
#include "settings/ConfigManager.h"

#include "globals/EventLog.h"
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"

// The lambdas set up by connectEventLog read this pointer each time they run rather than keeping a
// copy, so a later reset or replacement is seen at once.
std::unique_ptr<TConfigManager> ConfigMgr;

namespace {

// One row of the dispatch table: the section code that selects it and the member that saves the
// group.
struct DispatchStep {
    uint8_t sectionCode;
    void (TConfigManager::*save)();
};

// The order in which code 0 saves every group. A code other than 0 matches one step, or two for
// the appearance code.
constexpr DispatchStep kDispatchOrder[] = {
    {scAppearance, &TConfigManager::saveAppearance},
    {scAppearance, &TConfigManager::saveThemes},
    {scActivation, &TConfigManager::saveActivation},
    {scAdvOptions, &TConfigManager::saveAdvOptions},
    {scBackup, &TConfigManager::saveBackup},
    {scCustCommands, &TConfigManager::saveCustCommands},
    {scDelays, &TConfigManager::saveDelays},
    {scDialogs, &TConfigManager::saveDialogs},
    {scFilePaths, &TConfigManager::saveFilePaths},
    {scFiles, &TConfigManager::saveFiles},
    {scFonts, &TConfigManager::saveFonts},
    {scGeneral, &TConfigManager::saveGeneral},
    {scMiscellaneous, &TConfigManager::saveMiscellaneous},
    {scLogs, &TConfigManager::saveLogs},
    {scMRU, &TConfigManager::saveMRU},
    {scNetwork, &TConfigManager::saveNetwork},
    {scPrinter, &TConfigManager::savePrinter},
    {scStartup, &TConfigManager::saveStartup},
    {scUpdates, &TConfigManager::saveUpdates},
    {scWindows, &TConfigManager::saveMainWinColumns},
    {scRoot, &TConfigManager::saveUses},
    {scTemp, &TConfigManager::saveSearchHistory},
};

}  // namespace

// Defaulted, so every field keeps its in-class initializer. groupScopeOf builds one of these on
// each call just to build tables.
TConfigManager::TConfigManager() = default;
TConfigManager::~TConfigManager() = default;

// Walks the whole table even after a match, so a code listed twice runs both steps in table order.
// For example, scAppearance runs saveAppearance then saveThemes, scTemp runs only
// saveSearchHistory, and scAll runs all 22 steps.
void TConfigManager::saveSettings(uint8_t SectionCode) {
    for (const DispatchStep& Step : kDispatchOrder)
        if (SectionCode == scAll || SectionCode == Step.sectionCode) (this->*Step.save)();
}

// Each wrapper rebuilds its group table from the field values current at the call and passes it to
// saveGroup with this catalogue as the store, so no table is kept between saves.
void TConfigManager::saveActivation() { saveGroup(*this, activationGroup(*this)); }
void TConfigManager::saveAdvOptions() { saveGroup(*this, advOptionsGroup(*this)); }
void TConfigManager::saveAppearance() { saveGroup(*this, appearanceGroup(*this)); }
void TConfigManager::saveThemes() { saveGroup(*this, themesGroup(*this)); }
void TConfigManager::saveBackup() { saveGroup(*this, backupGroup(*this)); }
void TConfigManager::saveCustCommands() { saveGroup(*this, custCommandsGroup(*this)); }
void TConfigManager::saveDelays() { saveGroup(*this, delaysGroup(*this)); }
void TConfigManager::saveDialogs() { saveGroup(*this, dialogsGroup(*this)); }
void TConfigManager::saveFilePaths() { saveGroup(*this, filePathsGroup(*this)); }
void TConfigManager::saveFonts() { saveGroup(*this, fontsGroup(*this)); }
void TConfigManager::saveGeneral() { saveGroup(*this, generalGroup(*this)); }
void TConfigManager::saveMiscellaneous() { saveGroup(*this, miscellaneousGroup(*this)); }
void TConfigManager::saveLogs() { saveGroup(*this, logsGroup(*this)); }
void TConfigManager::saveNetwork() { saveGroup(*this, networkGroup(*this)); }
void TConfigManager::savePrinter() { saveGroup(*this, printerGroup(*this)); }
void TConfigManager::saveStartup() { saveGroup(*this, startupGroup(*this)); }
void TConfigManager::saveUpdates() { saveGroup(*this, updatesGroup(*this)); }
void TConfigManager::saveMainWinColumns() { saveGroup(*this, mainWinColumnsGroup(*this)); }
void TConfigManager::saveUses() { saveGroup(*this, usesGroup(*this)); }
void TConfigManager::saveSearchHistory() { saveGroup(*this, searchHistoryGroup(*this)); }

// The lambdas look up ConfigMgr when they run, not when connected, so this can be called before
// the catalogue exists.
void connectEventLog() {
    eventLogSwitches.LogUnusualEvents = [] { return ConfigMgr && ConfigMgr->LogUnusualEvents; };
    eventLogSwitches.LogDebugEvents = [] { return ConfigMgr && ConfigMgr->LogDebugEvents; };
    eventLogSwitches.DisableLogging = [] {
        if (!ConfigMgr) return;
        TConfigManager* Catalogue = ConfigMgr.get();
        // Both switches are cleared before the save is queued, so the Logs group written later
        // carries false for them.
        Catalogue->LogUnusualEvents = false;
        Catalogue->LogDebugEvents = false;
        // The dialog can come up inside an open of this very store; the group waits for its close.
        Catalogue->whenClosed([Catalogue] { Catalogue->saveSettings(scLogs); });
    };
}
