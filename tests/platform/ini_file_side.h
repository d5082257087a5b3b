// Test support for the initialisation-file contract: which service the test program runs against.
#pragma once

// True for our own service (POSIX); false for the system's profile API (Windows, wine).
bool iniServiceIsOurs();
