// Files and folders, in Windows path syntax. On POSIX the host file system is drive Z: ("Z:\" is
// "/"), and a relative path is taken from the current folder, backslashes or not.
#pragma once

#include <string>

namespace platform {

// True for an existing file; a folder does not count.
bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);

// The full-path rule (GetFullPathNameA): an absolute path with "." and ".." resolved, relative
// paths taken from the current folder. Returns the input unchanged when it cannot be expanded.
std::string expandFileName(const std::string& path);

// The current folder, without a final backslash except at a drive root.
std::string currentDirectory();

// The absolute path of the running program file.
std::string programPath();

}  // namespace platform

namespace platform {

// The system's path for a host file system path, and back: the same text on Windows; on POSIX
// the Z: view ("/tmp/a" is "Z:\tmp\a"). hostPath gives empty text for a path outside the view.
std::string pathFromHost(const std::string& hostPath);
std::string hostPath(const std::string& path);

}  // namespace platform
