// POSIX side of the initialisation-file service: the profile API's rules (posix/ini_text.h) on
// files of the Z: view, in 8 bits or UTF-16LE. Every write holds the file's lock and replaces the
// file through a temporary file in its folder.
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/ini_encoding.h"
#include "platform/posix/windows_errors.h"
#include "platform/posix/z_view.h"

namespace platform {
// Named rather than anonymous: the object's own cache holds a LoadedFile.
namespace ini_cache {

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

// The file as last read or written by this object.
struct LoadedFile {
    bool loaded = false;
    FileStamp stamp;
    std::string bytes;  // as stored, in the file's encoding
    ini::IniText text;  // what the rules read
};

}  // namespace ini_cache

namespace {

using ini_cache::FileStamp;
using ini_cache::LoadedFile;

// Larger files are not read: their values read as missing and writes to them fail.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

Status errnoStatus() { return Status::failure(posix::windowsErrorFromErrno(errno)); }

// The file a write replaces: the target of a symbolic link rather than the link itself.
std::string resolvedTarget(const std::string& host) {
    char resolved[PATH_MAX];
    return realpath(host.c_str(), resolved) != nullptr ? std::string(resolved) : host;
}

// How long a write waits for another process that is changing the same file. Such a change lasts
// milliseconds; a holder that takes longer has stopped or hangs, and the write fails instead.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLongestPause = std::chrono::milliseconds(5);

// The lock that one process holds while it reads, edits and replaces the file: flock() on the file
// itself. A replacement gives the name a new file, so a lock counts only once the name still
// leads to the locked file; the system drops the lock of a process that dies.
Status lockFile(const std::string& target, posix::UniqueFd& locked, struct stat& info) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        // Not blocking: a FIFO or a device put here in the meantime must not hold the write up.
        posix::UniqueFd file(
            open(target.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
        if (!file.valid()) return Status::failure(posix::windowsErrorFromCreateErrno(errno));
        if (fstat(file.get(), &info) != 0) return errnoStatus();
        if (!S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
        if (flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            struct stat named {};
            if (stat(target.c_str(), &named) == 0) {
                if (named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
                    locked = std::move(file);
                    return Status::success();
                }
            } else if (errno != ENOENT) {
                return errnoStatus();
            }
            // Replaced or removed meanwhile: the next round locks what the name leads to now.
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            return errnoStatus();
        }
        if (std::chrono::steady_clock::now() >= deadline) return Status::failure(kErrorSharingViolation);
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
}

// Writes Bytes to a temporary file beside Target and renames it over Target, so that readers see
// the old file or the new one, never a part. The caller holds the lock, so one name serves every
// write: a temporary file left by a writer that was killed is replaced by the next write. The
// file keeps the permissions and owner of Existing.
Status replaceFile(const std::string& target, const std::string& bytes, const struct stat& existing) {
    const std::string folder = posix::folderOf(target);
    const std::string temporary = folder + "/." + target.substr(target.rfind('/') + 1) + ".tmp";
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return errnoStatus();
    posix::UniqueFd file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.valid()) return Status::failure(posix::windowsErrorFromCreateErrno(errno));

    // Only a privileged process can hand the file back to its owner; for anyone else the owner is
    // already right, and a failure changes nothing.
    [[maybe_unused]] const int ownerKept = fchown(file.get(), existing.st_uid, existing.st_gid);
    Status status = Status::success();
    if (fchmod(file.get(), existing.st_mode & 07777) != 0) status = errnoStatus();
    if (status.ok() && !posix::writeAll(file.get(), bytes.data(), bytes.size())) status = errnoStatus();
    // File times come from a coarse clock, and a freed inode number comes back soon: two versions
    // written in one tick could look alike to a reader's cache. The exact time tells them apart.
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    if (status.ok() && (clock_gettime(CLOCK_REALTIME, &times[1]) != 0 || futimens(file.get(), times) != 0))
        status = errnoStatus();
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
    LoadedFile file;
};

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)), cache_(std::make_unique<Cache>()) {}

IniFile::~IniFile() = default;

namespace {

// The file as it is now, from the cache when the file has not changed since. A missing file is
// empty text; a file that cannot be read gives its error.
Status loadFile(const std::string& host, LoadedFile& cached) {
    struct stat info {};
    if (stat(host.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return errnoStatus();
        cached = LoadedFile();
        return Status::success();
    }
    if (cached.loaded && FileStamp::of(info) == cached.stamp) return Status::success();
    if (!S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
    if (info.st_size > kMaxFileSize) return Status::failure(kErrorNotEnoughMemory);

    // Not blocking: a FIFO put here since the check must not hold the reader up.
    posix::UniqueFd file(open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) return errnoStatus();
    if (fstat(file.get(), &info) != 0) return errnoStatus();
    if (!S_ISREG(info.st_mode)) return Status::failure(kErrorAccessDenied);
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
    cached.text = ini::IniText(posix::textOfFile(bytes));
    cached.bytes = std::move(bytes);
    cached.stamp = FileStamp::of(info);
    cached.loaded = true;
    return Status::success();
}

}  // namespace

std::string IniFile::readString(const std::string& section, const std::string& name,
                                const std::string& defaultValue) const {
    const auto host = posix::hostPathFromWindows(fileName_);
    if (!host || !loadFile(*host, cache_->file).ok()) return ini::IniText().readString(section, name, defaultValue);
    return cache_->file.text.readString(section, name, defaultValue);
}

std::vector<std::string> IniFile::valueNames(const std::string& section) const {
    const auto host = posix::hostPathFromWindows(fileName_);
    if (!host || !loadFile(*host, cache_->file).ok()) return {};
    return cache_->file.text.valueNames(section);
}

namespace {

// One change of the file: checks that the file may be written before anything else, as the
// profile API opens the file for writing first. Then, holding the file's lock so that no other
// process's change can come in between, reads the file, edits its text and writes it when it
// changed.
template <class Edit>
Status changeFile(const std::string& fileName, LoadedFile& cached, Edit&& edit) {
    const auto host = posix::hostPathFromWindows(fileName);
    if (!host) return Status::failure(kErrorPathNotFound);
    const std::string target = resolvedTarget(*host);
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) return Status::failure(posix::windowsErrorFromCreateErrno(errno));
        struct stat folder {};
        if (stat(posix::folderOf(target).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return Status::failure(kErrorPathNotFound);
        // Nothing to change in a missing file (a deletion) leaves it missing.
        ini::IniText empty;
        if (!edit(empty)) return Status::success();
    } else if (!S_ISREG(info.st_mode) || posix::isReadOnlyFile(info) || access(target.c_str(), W_OK) != 0) {
        return Status::failure(kErrorAccessDenied);
    }

    posix::UniqueFd lock;
    if (const Status status = lockFile(target, lock, info); !status.ok()) return status;
    // What another process wrote just before must not be lost to a cached copy: read afresh.
    cached.loaded = false;
    if (const Status status = loadFile(target, cached); !status.ok()) return status;
    ini::IniText text = cached.text;
    if (!edit(text)) return Status::success();
    std::string bytes = posix::fileAfterEdit(cached.bytes, text);
    if (const Status status = replaceFile(target, bytes, info); !status.ok()) return status;

    struct stat written {};
    cached.loaded = stat(target.c_str(), &written) == 0;
    if (cached.loaded) {
        cached.stamp = FileStamp::of(written);
        cached.bytes = std::move(bytes);
        cached.text = std::move(text);
    }
    return Status::success();
}

}  // namespace

Status IniFile::writeString(const std::string& section, const std::string& name, const std::string& value) {
    if (!ini::canWrite(section, name, value)) return Status::failure(kErrorInvalidParameter);
    return changeFile(fileName_, cache_->file, [&](ini::IniText& text) { return text.setValue(section, name, value); });
}

Status IniFile::deleteValue(const std::string& section, const std::string& name) {
    return changeFile(fileName_, cache_->file, [&](ini::IniText& text) { return text.removeValue(section, name); });
}

// Every write is on disk when it returns; what is left is to stop trusting the cached text.
void IniFile::flush() { cache_->file.loaded = false; }

}  // namespace platform
