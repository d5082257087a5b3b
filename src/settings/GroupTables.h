// The description of every save group: its key, scope and rows in write order, built from the
// catalogue's fields as they are at the moment the group runs.
#pragma once

#include <functional>

#include "settings/ConfigManager.h"
#include "settings/SettingRows.h"

SaveGroup activationGroup(const TConfigManager& Config);
SaveGroup advOptionsGroup(const TConfigManager& Config);
SaveGroup backupGroup(const TConfigManager& Config);
SaveGroup custCommandsGroup(const TConfigManager& Config);
SaveGroup delaysGroup(const TConfigManager& Config);
SaveGroup dialogsGroup(const TConfigManager& Config);
SaveGroup filePathsGroup(const TConfigManager& Config);
SaveGroup generalGroup(const TConfigManager& Config);
SaveGroup miscellaneousGroup(const TConfigManager& Config);
SaveGroup logsGroup(const TConfigManager& Config);
SaveGroup networkGroup(const TConfigManager& Config);
SaveGroup startupGroup(const TConfigManager& Config);
SaveGroup updatesGroup(const TConfigManager& Config);
SaveGroup usesGroup(const TConfigManager& Config);
SaveGroup searchHistoryGroup(const TConfigManager& Config);

SaveGroup appearanceGroup(const TConfigManager& Config);
SaveGroup themesGroup(const TConfigManager& Config);
SaveGroup fontsGroup(const TConfigManager& Config);
SaveGroup printerGroup(const TConfigManager& Config);
SaveGroup mainWinColumnsGroup(const TConfigManager& Config);

// The list groups' values, written after their subkey was deleted: every file of the list, and
// every MRU slot that is not blank, each under "file " and its index.
SaveGroup filesGroup(const TConfigManager& Config);
SaveGroup mruGroup(const TConfigManager& Config);

// Runs the Files group's body: whatever escapes it, beyond what the store reports itself, ends the
// group and is shown in the group's own error box, with the error's own text (the last system
// error's text for an error without one).
void guardSaveFiles(const std::function<void()>& Body);

// "Windows\<program file name without extension>_MainWin", for the program running now.
std::string mainWinColumnsSection();
