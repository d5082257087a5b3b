// Test support: conditions of the system under test that a test may skip for. Every skip names
// its condition in a message that starts with "platform: ".
#pragma once

inline constexpr char kSkipReadOnlyWritable[] = "platform: wine run as root lets a read-only file be written";

// True only where the system itself lets a process write a file that has no write permission:
// wine run as root (Windows refuses it to administrators too). Our POSIX side refuses such writes
// to every user, so natively this is false. Found out with the C library's own open, never with
// the service under test.
bool readOnlyFilesAreWritable();
