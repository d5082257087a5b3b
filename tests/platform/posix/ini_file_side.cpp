// POSIX side of the initialisation-file contract: our own service.
#include "platform/ini_file_side.h"

bool iniServiceIsOurs() { return true; }
