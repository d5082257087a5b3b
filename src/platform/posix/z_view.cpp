// POSIX side: the host file system seen as drive Z:, both directions.
#include "platform/posix/z_view.h"

#include <unistd.h>

#include <climits>

#include "platform/files.h"

namespace platform {
namespace posix {

std::optional<std::string> hostPathFromWindows(const std::string& windowsPath) {
    const std::string full = expandFileName(windowsPath);
    if (full.size() < 3 || (full[0] != 'Z' && full[0] != 'z') || full[1] != ':' || full[2] != '\\') return std::nullopt;
    std::string host = full.substr(2);
    for (char& c : host)
        if (c == '\\') c = '/';
    return host;
}

std::string windowsPathFromHost(const std::string& hostPath) {
    std::string absolute = hostPath;
    if (absolute.empty() || absolute.front() != '/') {
        std::string buffer(PATH_MAX, '\0');
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            absolute = buffer + "/" + absolute;
        }
    }
    std::string result = "Z:";
    bool lastWasSlash = false;
    for (char c : absolute) {
        const bool slash = (c == '/');
        if (slash && lastWasSlash) continue;
        result += slash ? '\\' : c;
        lastWasSlash = slash;
    }
    // A folder keeps no final backslash except at the root.
    if (result.size() > 3 && result.back() == '\\') result.pop_back();
    if (result.size() == 2) result += '\\';
    return result;
}

}  // namespace posix
}  // namespace platform
