// Test support for the XML document contract: which parser the test program runs against.
#pragma once

// True for our own side (libxml2 on POSIX); false for the system's MSXML (Windows, wine).
bool xmlServiceIsOurs();
