// Test support, POSIX side: our own services are the system here, and they refuse to write a
// read-only file to every user, root included.
#include "support/PlatformConditions.h"

bool readOnlyFilesAreWritable() { return false; }
