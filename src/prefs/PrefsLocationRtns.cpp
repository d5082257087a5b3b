// The preference location and its names.
#include "prefs/PrefsLocationRtns.h"

uint8_t PrefLocation = plRegistry;

std::string PrefLocationName() {
    return PrefLocation < PrefLocationNames.size() ? PrefLocationNames[PrefLocation] : "";
}
