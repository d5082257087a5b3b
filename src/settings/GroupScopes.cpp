// The data scope of each save group's section, read from the groups themselves.
#include "settings/GroupScopes.h"

#include "platform/ansi_text.h"
#include "settings/GroupTables.h"

namespace {

using GroupBuilder = SaveGroup (*)(const TConfigManager&);

// Every group builder, once each. The first group whose section matches wins, so order matters
// only if two groups share a section name.
constexpr GroupBuilder kGroups[] = {
    activationGroup, advOptionsGroup,     backupGroup,        custCommandsGroup, delaysGroup,  dialogsGroup,
    filePathsGroup,  generalGroup,        miscellaneousGroup, logsGroup,         networkGroup, startupGroup,
    updatesGroup,    usesGroup,           searchHistoryGroup, appearanceGroup,   themesGroup,  fontsGroup,
    printerGroup,    mainWinColumnsGroup, filesGroup,         mruGroup,
};

}  // namespace

// Builds each group from a default catalogue, since only section and scope are read, and compares
// names without regard to case. The File Paths section in any case yields cfgPerUserNonRoam, and
// an unknown section falls back to cfgPerUserRoam.
cfgDataScope groupScopeOf(const std::string& Section) {
    const TConfigManager Defaults;
    const std::string Wanted = platform::ansiUpperCase(Section);
    for (const GroupBuilder Build : kGroups) {
        const SaveGroup Group = Build(Defaults);
        if (platform::ansiUpperCase(Group.section) == Wanted) return Group.scope;
    }
    return cfgPerUserRoam;
}
