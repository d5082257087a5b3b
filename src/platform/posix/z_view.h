// POSIX side: the host file system seen as drive Z: ("Z:\" is "/"), the way wine shows it.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// "Z:\tmp\a.xml" -> "/tmp/a.xml". The path is expanded first; another drive or a network path
// has no host file and gives nothing.
std::optional<std::string> hostPathFromWindows(const std::string& windowsPath);

// "/tmp/a.xml" -> "Z:\tmp\a.xml". A relative host path is taken from the current folder.
std::string windowsPathFromHost(const std::string& hostPath);

}  // namespace platform::posix
