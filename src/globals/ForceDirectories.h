// Creating a folder chain, with a failure written to the event log.
#pragma once

#include <string>

// True when the folder exists afterwards. Creates each missing folder of the chain, parents
// first; a drive ("C:") or a root counts as present. A failure is written to the event log
// (when it is on), never shown, and the result is false. An empty path is false, unlogged.
bool ForceDirectoriesEx(const std::string& Path);
