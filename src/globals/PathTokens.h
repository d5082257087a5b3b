// Path tokens: bracketed names that stand for well-known folders inside stored paths, so that a
// stored path does not depend on where one machine keeps the user's folders.
#pragma once

#include <string>

// The text with every known folder replaced by its token, ignoring case. The table's rows are
// applied in order, so where folders nest the earlier row wins (Program Files before Common
// Files, the temporary folder before local application data).
std::string InsertPathTokens(const std::string& Path);

// The text with every token replaced by its folder, ignoring case; a token whose folder is
// unknown is removed. A leading token written with blanks or underscores for the hyphens
// ("[CSIDL_APPDATA]") is read as the hyphenated one.
std::string ExpandPathTokens(const std::string& Path);
