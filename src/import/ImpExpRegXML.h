// The configuration import: reads a configuration file and writes every value it holds through
// the preference store ConfigMgr, into the product key, in the data scope the file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/ImportReceiver.h"

// String values whose path tokens the import expands, each named as pathValueEntry names it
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
std::string unquotedFileName(const std::string& FileName);

// How reading a configuration file ended: every value handed on, the file refused because it
// belongs to another product, or the file unreadable (or the walk stopped by an error).
enum class ImportOutcome : uint8_t { Imported, Refused, Failed };

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Imported;
    std::string message;  // the import's message for a refused or failed file, as its box shows it
};

// Reads the file (a name in the system's syntax, without quotes) with the import's rules and hands
// every value element to Receiver, in document order. The whole document is read before the first
// value is handed on. LogicalDrives is the mask of the drives a listed path may name. Nothing is
// raised and nothing shown: a file that cannot be read, one that is refused, and an error raised
// by the walk or by Receiver (which ends the walk there) come back as the outcome and its message.
ImportResult readPrefsXML(const std::string& FileName, ImportReceiver& Receiver, uint32_t LogicalDrives);

// The message for a binary value over the size limit.
std::string binaryTooLargeText(const ImportValue& Value);

// Shows a message in the import's box: captioned with the application title, in the foreground.
void showImportMessage(const std::string& Text);
