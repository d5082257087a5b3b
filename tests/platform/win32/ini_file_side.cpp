// Windows side of the initialisation-file contract: the system's profile API.
#include "platform/ini_file_side.h"

bool iniServiceIsOurs() { return false; }
