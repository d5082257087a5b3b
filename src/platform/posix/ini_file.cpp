// POSIX side of the initialisation-file service: the profile API's rules (platform/ini_text.h) on
// files of the Z: view. Every write replaces the file through a temporary file in its folder.
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"

namespace platform {
namespace {

// Larger files are not read: their values read as missing and writes to them fail.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

// What identifies one version of a file on disk; a rename or any write changes it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat& info) {
        return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

Status errnoStatus() { return Status::failure(posix::windowsErrorFromErrno(errno)); }

// The file a write replaces: the target of a symbolic link rather than the link itself.
std::string resolvedTarget(const std::string& host) {
    char resolved[PATH_MAX];
    return realpath(host.c_str(), resolved) != nullptr ? std::string(resolved) : host;
}

std::string folderOf(const std::string& host) {
    const size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// Writes Text to a new file beside Target and renames it over Target, so that readers see the
// old file or the new one, never a part. An existing file keeps its permissions and owner.
Status replaceFile(const std::string& target, const std::string& text, const struct stat* existing) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    std::string temporary;
    posix::UniqueFd file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary = folder + "/." + base + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(stamp % 1000000) + ".tmp";
        file = posix::UniqueFd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.valid() && errno != EEXIST) return Status::failure(posix::windowsErrorFromCreateErrno(errno));
    }
    if (!file.valid()) return Status::failure(kErrorAlreadyExists);

    Status status = Status::success();
    if (existing != nullptr) {
        // Only a privileged process can hand the file back to its owner; for anyone else the
        // owner is already right, and a failure changes nothing.
        [[maybe_unused]] const int ownerKept = fchown(file.get(), existing->st_uid, existing->st_gid);
        if (fchmod(file.get(), existing->st_mode & 07777) != 0) status = errnoStatus();
    }
    if (status.ok() && !posix::writeAll(file.get(), text.data(), text.size())) status = errnoStatus();
    if (status.ok() && fsync(file.get()) != 0) status = errnoStatus();
    if (file.close() != 0 && status.ok()) status = errnoStatus();
    if (status.ok() && rename(temporary.c_str(), target.c_str()) != 0) status = errnoStatus();
    if (!status.ok()) {
        unlink(temporary.c_str());
        return status;
    }
    // The rename itself lasts once the folder is on disk.
    posix::UniqueFd directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) fsync(directory.get());
    return Status::success();
}

}  // namespace

struct IniFile::Cache {
    bool loaded = false;
    FileStamp stamp;
    ini::IniText text;
};

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)), cache_(std::make_unique<Cache>()) {}

IniFile::~IniFile() = default;

namespace {

// The file's text as it is now, from the cache when the file has not changed since. A missing
// file is empty text; a file that cannot be read gives its error.
Status loadText(const std::string& host, bool& loaded, FileStamp& stamp, ini::IniText& text) {
    struct stat info {};
    if (stat(host.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return errnoStatus();
        loaded = false;
        text = ini::IniText();
        return Status::success();
    }
    if (loaded && FileStamp::of(info) == stamp) return Status::success();
    if (!S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
    if (info.st_size > kMaxFileSize) return Status::failure(kErrorNotEnoughMemory);

    posix::UniqueFd file(open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return errnoStatus();
    if (fstat(file.get(), &info) != 0) return errnoStatus();
    if (info.st_size > kMaxFileSize) return Status::failure(kErrorNotEnoughMemory);
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errnoStatus();
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    text = ini::IniText(std::move(bytes));
    stamp = FileStamp::of(info);
    loaded = true;
    return Status::success();
}

}  // namespace

std::string IniFile::readString(const std::string& section, const std::string& name,
                                const std::string& defaultValue) const {
    const auto host = posix::hostPathFromWindows(fileName_);
    if (!host || !loadText(*host, cache_->loaded, cache_->stamp, cache_->text).ok())
        return ini::IniText().readString(section, name, defaultValue);
    return cache_->text.readString(section, name, defaultValue);
}

std::vector<std::string> IniFile::valueNames(const std::string& section) const {
    const auto host = posix::hostPathFromWindows(fileName_);
    if (!host || !loadText(*host, cache_->loaded, cache_->stamp, cache_->text).ok()) return {};
    return cache_->text.valueNames(section);
}

namespace {

// One change of the file: checks that the file may be written before anything else, as the
// profile API opens the file for writing first, then edits the text and writes it when it changed.
template <class Edit>
Status changeFile(const std::string& fileName, bool& loaded, FileStamp& stamp, ini::IniText& cached, Edit&& edit) {
    const auto host = posix::hostPathFromWindows(fileName);
    if (!host) return Status::failure(kErrorPathNotFound);
    const std::string target = resolvedTarget(*host);
    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    if (!exists) {
        if (errno != ENOENT) return Status::failure(posix::windowsErrorFromCreateErrno(errno));
        struct stat folder {};
        if (stat(folderOf(target).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return Status::failure(kErrorPathNotFound);
    } else if (!S_ISREG(info.st_mode) || posix::isReadOnlyFile(info) || access(target.c_str(), W_OK) != 0) {
        return Status::failure(kErrorAccessDenied);
    }

    if (const Status status = loadText(target, loaded, stamp, cached); !status.ok()) return status;
    ini::IniText text = cached;
    if (!edit(text)) return Status::success();
    if (const Status status = replaceFile(target, text.text(), exists ? &info : nullptr); !status.ok()) return status;

    struct stat written {};
    loaded = stat(target.c_str(), &written) == 0;
    if (loaded) {
        stamp = FileStamp::of(written);
        cached = std::move(text);
    }
    return Status::success();
}

}  // namespace

Status IniFile::writeString(const std::string& section, const std::string& name, const std::string& value) {
    if (!ini::canWrite(section, name, value)) return Status::failure(kErrorInvalidParameter);
    return changeFile(fileName_, cache_->loaded, cache_->stamp, cache_->text,
                      [&](ini::IniText& text) { return text.setValue(section, name, value); });
}

Status IniFile::deleteValue(const std::string& section, const std::string& name) {
    return changeFile(fileName_, cache_->loaded, cache_->stamp, cache_->text,
                      [&](ini::IniText& text) { return text.removeValue(section, name); });
}

// Every write is on disk when it returns; what is left is to stop trusting the cached text.
void IniFile::flush() { cache_->loaded = false; }

}  // namespace platform
