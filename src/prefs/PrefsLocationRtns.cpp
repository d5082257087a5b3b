// The preference location's names.
#include "prefs/PrefsLocationRtns.h"

std::string PrefLocationName() {
    return PrefLocation < PrefLocationNames.size() ? PrefLocationNames[PrefLocation] : "";
}
