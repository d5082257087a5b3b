// The event log: a text file to which LogEvent appends one entry per unusual event, while the
// catalogue's "Log Unusual Events" is on. A write is tried six times; then the user is told, and
// may switch logging off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The log file's name; a date tag "<pattern/>" in it is expanded for every entry. Empty: the
// first entry takes the default name (GetEventLogFileName without arguments).
extern std::string EventLogFileName;
// The date-time pattern of the timestamps. Empty: the first timestamped entry takes the long
// date, a blank and the long time, with milliseconds after the seconds.
extern std::string EventLogTimeFormat;

// The log's two switches are settings of the catalogue, which sits above this module; the program
// connects them at start-up. An entry left empty reads as a switch that is off.
struct EventLogSwitches {
    std::function<bool()> LogUnusualEvents;  // writing is on
    std::function<bool()> LogDebugEvents;    // only the failure dialog asks
    // The failure dialog's Yes: both switches off, and the Logs group saved.
    std::function<void()> DisableLogging;
};
extern EventLogSwitches eventLogSwitches;

// Sent to the main form after every entry (WM_APP + 1004), with wParam 2 and lParam 0.
inline constexpr uint32_t WM_EVENT_LOGGED = 0x8000 + 1004;

// Appends Message as one entry followed by CR LF, after the current local date and time and ": "
// when WithTimestamp is set; a blank message is an empty line. Does nothing while logging is off.
// Never raises: a write that fails six times shows the failure dialog and the entry is lost.
void LogEvent(const std::string& Message, bool WithTimestamp);

// Folder\NameSuffix.log when all three are given; otherwise the default log: the user's local
// application-data folder, "Velmora Labs\", the program file's name, "_Events.log".
std::string GetEventLogFileName(const std::string& Folder, const std::string& Name, const std::string& Suffix);

// One entry's write: appends Entry and CR LF to the file, creating the file but never its folder.
// Attempt counts from 1; EarlierErrors collects the failed attempts' errors. After a failure the
// next attempt follows a wait of ten milliseconds per attempt made; the sixth failure shows the
// failure dialog, which asks to switch logging off while either log switch is on.
void AppendLogLine(const std::string& Entry, const std::string& FileName, int Attempt, std::string EarlierErrors);

// The running program's file name with its extension, without its folder.
std::string programFileName();

// The stored name with every "<pattern/>" of its first tag replaced by the current local date
// and time in that pattern ("</>": the short date and the long time).
std::string ResolveLogFileName(const std::string& StoredName);
