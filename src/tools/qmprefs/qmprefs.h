// qmprefs: checks a configuration file against the preferences, imports it with a report, and
// writes the preferences as a configuration file. Each command returns the program's exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

inline constexpr int kExitSame = 0;     // nothing changed, or would change
inline constexpr int kExitFailed = 1;   // the file was refused, or a write or read failed
inline constexpr int kExitChanged = 2;  // something changed, or would change (also: usage error)

// The whole program: Arguments without the program's own name. Reports go to Out, messages to
// Err; no message ever waits for an answer.
int RunQmPrefs(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err);

struct ImportOptions {
    std::string fileName;  // in the system's syntax
    bool json = false;
    bool atomic = false;
};

int checkFile(const ImportOptions& Options, std::ostream& Out, std::ostream& Err);
int importFile(const ImportOptions& Options, std::ostream& Out, std::ostream& Err);

// Which scopes an export writes.
enum class ExportScopes : uint8_t { Roam, Local, Machine, All };
int exportPrefs(ExportScopes Scopes, std::ostream& Out, std::ostream& Err);

// The hives' state before a command reads or writes: empty text when both can be read, else the
// registry's complaint about the one that cannot.
std::string unreadableHive();

// A message for Err: CR LF line breaks as plain line breaks.
std::string messageLines(const std::string& Text);
