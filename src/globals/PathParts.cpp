// The parts of a Windows path text.
#include "globals/PathParts.h"

// "C:\Dir\f.txt" gives "C:\Dir\", and "C:f.txt" gives "C:".
std::string folderPart(const std::string& Path) {
    const size_t Last = Path.find_last_of("\\:");
    return Last == std::string::npos ? std::string() : Path.substr(0, Last + 1);
}

std::string folderOfPath(const std::string& Path) {
    // "C:f.txt" has no backslash, so the result here is empty.
    const size_t Last = Path.rfind('\\');
    return Last == std::string::npos ? std::string() : Path.substr(0, Last + 1);
}

std::string withFinalBackslash(std::string Path) {
    if (Path.empty() || Path.back() != '\\') Path += '\\';
    return Path;
}
