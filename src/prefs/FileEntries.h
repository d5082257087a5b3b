// The initialisation-file back end's table entries, the same for the File and On USB locations,
// over the store's IniFile.
#pragma once

#include <cstdint>
#include <string>

class TConfigBase;

// The section the typed reads and writes use: Section, else AppProductName, else
// "Main Program Settings". Listing and deleting use their texts unchanged.
std::string effectiveIniSection(const std::string& Section);

// Fills all twelve entries. Each write goes to the file at once and raises EStoreError
// "Unable to write to <file>" when the file cannot be written or the text cannot be stored.
void fillFileEntries(TConfigBase& Store);

// The Close entry: has the service write its cached data out, frees the file object and
// empties IniFolder (IniFileName keeps its text).
void ClosePref_File(TConfigBase& Store);

// The GetBinary entry: the bytes of a hexadecimal text, copied into Buffer; 0 when the value is
// missing or empty. More bytes than BufSize raise EStoreError "Buffer overflow: GetPrefBinary_File".
int32_t GetPrefBinary_File(TConfigBase& Store, const std::string& Section, const std::string& Name, void* Buffer,
                           int32_t BufSize);
