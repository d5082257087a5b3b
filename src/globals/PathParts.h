// The parts of a Windows path text: its folder, cut after the last separator, and a folder with
// its final backslash. Pure text operations; nothing here asks the file system.
#pragma once

#include <string>

// Everything up to and including the last backslash or colon, so that a drive-relative "C:x"
// has the folder "C:"; empty when the text has neither. The file name is what follows it.
std::string folderPart(const std::string& Path);

// Everything up to and including the last backslash; empty when there is none. A colon does
// not end the folder here.
std::string folderOfPath(const std::string& Path);

// Path with a backslash added unless it already ends with one; empty text becomes a lone
// backslash, the root of the current drive.
std::string withFinalBackslash(std::string Path);
