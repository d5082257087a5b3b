// POSIX side of the version-information service: the file is mapped and read by the PE reader.
#include "platform/version_resource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "platform/error_codes.h"
#include "platform/pe_version_reader.h"
#include "platform/posix/file_io.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"

namespace platform {
namespace {

// What Windows reports for a file that is no module, and for a module without the resource.
constexpr uint32_t kErrorBadFormat = 11;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;

// A read-only mapping of a whole file; pages are read only where the reader looks.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() {
        if (data_ != nullptr) munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    Status open(const std::string& hostPath) {
        const posix::UniqueFd fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid()) return Status::failure(posix::windowsErrorFromErrno(errno));
        struct stat info {};
        // A folder is refused the way Windows refuses to open one as a file.
        if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
        if (info.st_size == 0) return Status::success();
        void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (data == MAP_FAILED) return Status::failure(posix::windowsErrorFromErrno(errno));
        data_ = data;
        size_ = static_cast<size_t>(info.st_size);
        return Status::success();
    }

    std::span<const uint8_t> bytes() const { return {static_cast<const uint8_t*>(data_), size_}; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

Status readVersionInfo(const std::string& fileName, std::vector<uint8_t>& block) {
    const auto host = posix::hostPathFromWindows(fileName);
    if (!host) return Status::failure(kErrorPathNotFound);
    MappedFile file;
    if (const Status opened = file.open(*host); !opened.ok()) return opened;
    if (file.bytes().size() < 2 || file.bytes()[0] != 'M' || file.bytes()[1] != 'Z')
        return Status::failure(kErrorBadFormat);
    const auto resource = pe_version::findVersionResource(file.bytes());
    if (!resource) return Status::failure(kErrorResourceTypeNotFound);
    block.assign(resource->begin(), resource->end());
    return Status::success();
}

std::optional<std::vector<uint8_t>> queryVersionValue(std::vector<uint8_t>& block, const std::string& subBlock) {
    return pe_version::queryValue(block, subBlock);
}

}  // namespace platform
