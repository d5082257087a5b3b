// The process-wide preference location.
#include "globals/PrefLocation.h"

uint8_t PrefLocation = plRegistry;
