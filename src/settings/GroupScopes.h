// The data scope each subkey of the product key belongs to, as the catalogue's save groups say:
// what tells the two per-user scopes apart once their values share the user's hive.
#pragma once

#include <string>

#include "prefs/ConfigCommon.h"

// The scope of the save group that writes Section (compared without regard to letter case; the
// empty section is the product key itself). A section no group writes is roaming, the scope a
// configuration file gives a key it does not place.
cfgDataScope groupScopeOf(const std::string& Section);
