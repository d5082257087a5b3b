// qmreg's two commands over the registry service, and how it names registry failures.
#pragma once

#include <cstdint>
#include <string>

// Imports a REGEDIT file; on the first failure reports "FILE:LINE: ..." on standard error.
// Returns the exit code.
int importRegFile(const std::string& file);

// Writes REGEDIT4 text of one key's tree, or of both hives for empty text, to standard output.
int exportRegistry(const std::string& key);

// "the key does not exist", "access is denied" ... for a registry error number.
std::string registryErrorText(uint32_t error);
