// POSIX side of the version-information service: the file is read into memory and searched by the
// PE reader.
#include "platform/version_resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/pe_version_reader.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"

namespace platform {
namespace {

// What Windows reports for a file that is no module, and for a module without the resource.
constexpr uint32_t kErrorBadFormat = 11;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;
// The largest module read; a bigger file counts as one without version information.
constexpr off_t kLargestModule = off_t{256} << 20;

bool sameFile(const struct stat& before, const struct stat& after) {
    return before.st_ino == after.st_ino && before.st_dev == after.st_dev && before.st_size == after.st_size &&
           before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec &&
           before.st_ctim.tv_sec == after.st_ctim.tv_sec && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

// The whole file, read with plain reads rather than mapped: a mapped file that another process
// truncates raises SIGBUS where the reader touches the lost pages, while a read only comes up
// short. A file whose size, or time of last change to its data or its status, moves while it is
// read is reported as changed.
Status readWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes, bool& changed) {
    const posix::UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Status::failure(posix::windowsErrorFromErrno(errno));
    struct stat before {};
    // A folder is refused the way Windows refuses to open one as a file; a pipe or a device is no
    // module either, and reading it could block.
    if (fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode)) return Status::failure(kErrorAccessDenied);
    // A file that is no module shows it in its first two bytes, and nothing more of it is read: a
    // program asking for its own version would otherwise read all of itself.
    uint8_t magic[2] = {0, 0};
    if (before.st_size < 2 || ::pread(fd.get(), magic, sizeof magic, 0) != 2 || magic[0] != 'M' || magic[1] != 'Z')
        return Status::failure(kErrorBadFormat);
    if (before.st_size > kLargestModule) return Status::failure(kErrorResourceTypeNotFound);
    bytes.resize(static_cast<size_t>(before.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Status::failure(posix::windowsErrorFromErrno(errno));
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    uint8_t beyond = 0;
    struct stat after {};
    changed = done != bytes.size() || ::read(fd.get(), &beyond, 1) != 0 || fstat(fd.get(), &after) != 0 ||
              !sameFile(before, after);
    return Status::success();
}

}  // namespace

Status readVersionInfo(const std::string& fileName, std::vector<uint8_t>& block) {
    const auto host = posix::hostPathFromWindows(fileName);
    if (!host) return Status::failure(kErrorPathNotFound);
    std::vector<uint8_t> image;
    bool changed = false;
    if (const Status read = readWholeFile(*host, image, changed); !read.ok()) return read;
    if (changed) return Status::failure(kErrorResourceTypeNotFound);
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') return Status::failure(kErrorBadFormat);
    const auto resource = pe_version::findVersionResource(image);
    if (!resource) return Status::failure(kErrorResourceTypeNotFound);
    block.assign(resource->begin(), resource->end());
    return Status::success();
}

std::optional<std::vector<uint8_t>> queryVersionValue(std::vector<uint8_t>& block, const std::string& subBlock) {
    return pe_version::queryValue(block, subBlock);
}

}  // namespace platform
