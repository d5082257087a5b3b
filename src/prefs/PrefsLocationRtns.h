// The preference location's names. The location itself is a process-wide value of the global
// services, which the special folders read too.
#pragma once

#include <array>
#include <string>

#include "globals/PrefLocation.h"

// Names of the locations 0 to 2; the direct registry location has none.
inline constexpr std::array<const char*, 3> PrefLocationNames = {"Registry", "File", "On USB"};

// The name of the current location, or empty text for a location without a name.
std::string PrefLocationName();
