// Test support for the catalogue: fills every saved field with a value of its own, none of them
// the initial one, so that a value in the wrong place or under the wrong name shows.
#pragma once

#include "settings/ConfigManager.h"

void fillDistinct(TConfigManager& c);
