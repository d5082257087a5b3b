// Text helpers that every subsystem uses: replacement of every occurrence, with or without regard
// to letter case, a message format's placeholder filled in, and the trim and blank tests on
// characters up to code 32.
#pragma once

#include <string>
#include <string_view>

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

// Format with its first placeholder replaced by argument, for message texts; a format without the
// placeholder comes back as it is, and the argument is never scanned for placeholders.
std::string formatted(const std::string& format, const std::string& argument, std::string_view placeholder = "%s");
