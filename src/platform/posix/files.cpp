// POSIX side of the files service, in the Z: view.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"

namespace platform {
namespace {

constexpr char kDriveRoot[] = "Z:\\";

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits on backslashes and resolves "." and ".." the way the full-path rule does: ".." never
// climbs above the root, empty parts (doubled separators) disappear.
std::string normaliseBelowRoot(const std::string& root, std::string_view rest) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '\\';
        result += parts[i];
    }
    if (!parts.empty() && !rest.empty() && rest.back() == '\\') result += '\\';
    return result;
}

}  // namespace

std::string currentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return kDriveRoot;
    buffer.resize(buffer.find('\0'));
    return posix::windowsPathFromHost(buffer);
}

std::string expandFileName(const std::string& path) {
    if (path.empty()) return path;
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';

    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // \\server\share\rest: the share is the root.
        const size_t server = p.find('\\', 2);
        if (server == std::string::npos) return p;
        const size_t share = p.find('\\', server + 1);
        if (share == std::string::npos) return p;
        return normaliseBelowRoot(p.substr(0, share + 1), std::string_view(p).substr(share + 1));
    }
    if (p.size() >= 2 && isDriveLetter(p[0]) && p[1] == ':') {
        const std::string root = std::string(1, p[0]) + ":\\";
        const std::string_view rest = std::string_view(p).substr(2);
        if (!rest.empty() && rest.front() == '\\') return normaliseBelowRoot(root, rest.substr(1));
        // Drive-relative: the current folder when it is on that drive, else the drive's root.
        const std::string cwd = currentDirectory();
        if (toupper(static_cast<unsigned char>(p[0])) == toupper(static_cast<unsigned char>(cwd[0])))
            return normaliseBelowRoot(root, cwd.substr(3) + "\\" + std::string(rest));
        return normaliseBelowRoot(root, rest);
    }
    const std::string cwd = currentDirectory();
    const std::string root = cwd.substr(0, 3);
    if (p.front() == '\\') return normaliseBelowRoot(root, std::string_view(p).substr(1));
    return normaliseBelowRoot(root, cwd.substr(3) + "\\" + p);
}

bool fileExists(const std::string& path) {
    const auto host = posix::hostPathFromWindows(path);
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool directoryExists(const std::string& path) {
    const auto host = posix::hostPathFromWindows(path);
    struct stat info {};
    return host && stat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string programPath() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    buffer.resize(static_cast<size_t>(length));
    return posix::windowsPathFromHost(buffer);
}

Status appendToFile(const std::string& path, const std::string& text) {
    const auto host = posix::hostPathFromWindows(path);
    if (!host) return Status::failure(kErrorPathNotFound);
    // Only a regular file takes the text: a FIFO without a reader would hold the open up for ever,
    // and a device is not written to at all. Its open is not even tried where the path is known
    // to be something else, and never waits where it changed in between.
    struct stat info {};
    if (stat(host->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
    posix::UniqueFd file(open(host->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.valid()) {
        if (errno == ENXIO) return Status::failure(kErrorAccessDenied);  // a FIFO without a reader
        return Status::failure(posix::windowsErrorFromCreateErrno(errno));
    }
    if (fstat(file.get(), &info) != 0) return Status::failure(posix::windowsErrorFromErrno(errno));
    if (!S_ISREG(info.st_mode) || posix::isReadOnlyFile(info)) return Status::failure(kErrorAccessDenied);
    if (!posix::writeAll(file.get(), text.data(), text.size()))
        return Status::failure(posix::windowsErrorFromErrno(errno));
    if (file.close() != 0) return Status::failure(posix::windowsErrorFromErrno(errno));
    return Status::success();
}

Status createDirectory(const std::string& path) {
    const auto host = posix::hostPathFromWindows(path);
    if (!host) return Status::failure(kErrorPathNotFound);
    if (mkdir(host->c_str(), 0777) != 0) return Status::failure(posix::windowsErrorFromCreateErrno(errno));
    return Status::success();
}

uint32_t lastError() { return posix::windowsErrorFromErrno(errno); }

std::string errorMessage(uint32_t error) { return posix::windowsErrorText(error); }

}  // namespace platform

namespace platform {

std::string pathFromHost(const std::string& hostPathText) { return posix::windowsPathFromHost(hostPathText); }

std::string hostPath(const std::string& path) { return posix::hostPathFromWindows(path).value_or(std::string()); }

}  // namespace platform
