// Text helpers that every subsystem uses: replacement of every occurrence, with or without regard
// to letter case, and the trim and blank tests on characters up to code 32.
#pragma once

#include <string>

// Every occurrence of Search in Text replaced by Replacement, scanning left to right; inserted
// text is never scanned again. An empty Search leaves Text as it is.
std::string ReplaceAll(const std::string& Text, const std::string& Search, const std::string& Replacement);

// The same, matching under the ANSI upper-casing of the current locale; the unmatched parts of
// Text keep their case.
std::string ReplaceAllNoCase(const std::string& Text, const std::string& Search, const std::string& Replacement);

// Text without its leading and trailing characters whose code is 32 or less.
std::string trimControls(const std::string& Text);

// True when nothing but characters up to code 32 remain.
bool isBlank(const std::string& Text);
