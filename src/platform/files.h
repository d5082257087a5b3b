// Files and folders, in Windows path syntax. On POSIX the host file system is drive Z: ("Z:\" is
// "/"), and a relative path is taken from the current folder, backslashes or not.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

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

// Appends Text to the file as it stands (no line end is added), creating the file when it is
// missing but never its folder. The file is opened, written and closed again; the status is the
// error of the first of these steps that failed (a missing folder: kErrorPathNotFound; a
// read-only file: kErrorAccessDenied). On POSIX a file without any write permission counts as
// read-only for every user, as the Windows attribute does, and a path that is no regular file (a
// folder, a FIFO, a device) fails with kErrorAccessDenied at once, without waiting for a reader.
[[nodiscard]] Status appendToFile(const std::string& path, const std::string& text);

// Creates one folder; its parent must exist (else kErrorPathNotFound). A folder or file of that
// name already there is kErrorAlreadyExists.
[[nodiscard]] Status createDirectory(const std::string& path);

// The calling thread's last error number (GetLastError; POSIX: errno as its Windows number).
uint32_t lastError();

// The system's text for an error number, without the line end the system adds (FormatMessageA;
// POSIX: our own text for the Windows number).
std::string errorMessage(uint32_t error);

}  // namespace platform

namespace platform {

// The system's path for a host file system path, and back: the same text on Windows; on POSIX
// the Z: view ("/tmp/a" is "Z:\tmp\a"). hostPath gives empty text for a path outside the view.
std::string pathFromHost(const std::string& hostPath);
std::string hostPath(const std::string& path);

}  // namespace platform
