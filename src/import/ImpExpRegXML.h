// The configuration import: reads a configuration file and writes every value it holds through
// the preference store ConfigMgr, into the product key, in the data scope the file names.
#pragma once

#include <string>
#include <vector>

// String values whose path tokens the import expands, each named as PathValueEntry names it
// (compared without regard to letter case). Nothing in this program adds an entry, so every
// string is written as the file has it.
extern std::vector<std::string> PathValueNames;

// Imports the file, whose name may be enclosed in double quotes. The whole document is read
// before the first value is written, so a file that cannot be read changes nothing; it is
// reported in a message box captioned with the application title, and the result is false. A
// file that belongs to another product is refused with a message and nothing written; the result
// is then true, as it is for an import that ran. Store failures are reported by the store, and
// the import goes on with the next element.
bool ImportPrefsXML(const std::string& FileName);

// The file name without its enclosing double quotes: the text up to the next quote that is not
// doubled, a doubled quote standing for one (the rest of the text when no quote closes it). A
// name that does not begin with a quote is returned as it is.
std::string UnquotedFileName(const std::string& FileName);
