// POSIX side: the one mapping from errno to Windows error numbers, and the texts of those numbers.
#include "platform/posix/windows_errors.h"

#include <cerrno>

#include "platform/error_codes.h"

namespace platform::posix {
namespace {

// Numbers that only this mapping produces.
constexpr uint32_t kErrorTooManyOpenFiles = 4;
// EIO maps here, and so does any errno that has no row below.
constexpr uint32_t kErrorGenFailure = 31;
constexpr uint32_t kErrorCantResolveFilename = 1921;

struct ErrnoRow {
    int errnoValue;
    uint32_t error;
};

// Searched from the top, and the first matching row wins. Several errno values share one Windows
// number: EACCES, EPERM and EISDIR all give access denied, and ENOSPC, EDQUOT and EFBIG all give
// disk full.
constexpr ErrnoRow kErrnoRows[] = {
    {0, kErrorSuccess},
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EISDIR, kErrorAccessDenied},
    {EROFS, kErrorWriteProtect},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EBUSY, kErrorBusy},
    {ETXTBSY, kErrorSharingViolation},
    {EEXIST, kErrorAlreadyExists},
    {EINVAL, kErrorInvalidParameter},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {EFBIG, kErrorDiskFull},
    {ENAMETOOLONG, kErrorFilenameExcedRange},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ELOOP, kErrorCantResolveFilename},
    {ENOTSUP, kErrorNotSupported},
    {EIO, kErrorGenFailure},
};

struct TextRow {
    uint32_t error;
    const char* text;
};

// Each number produced by the errno table needs a row here, or its text falls back to the generic
// form. For example, EMFILE and ENFILE both map to 4, whose text is "The system cannot open the
// file."
constexpr TextRow kTextRows[] = {
    {kErrorSuccess, "The operation completed successfully."},
    {kErrorInvalidFunction, "Incorrect function."},
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, "The system cannot open the file."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {kErrorInvalidData, "The data is invalid."},
    {kErrorOutOfMemory, "Not enough memory resources are available to complete this operation."},
    {kErrorWriteProtect, "The media is write protected."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorSharingViolation, "The process cannot access the file because it is being used by another process."},
    {kErrorLockViolation,
     "The process cannot access the file because another process has locked a portion of the file."},
    {kErrorHandleDiskFull, "The disk is full."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorInsufficientBuffer, "The data area passed to a system call is too small."},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {kErrorDirNotEmpty, "The directory is not empty."},
    {kErrorBusy, "The requested resource is in use."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorFilenameExcedRange, "The filename or extension is too long."},
    {kErrorMoreData, "More data is available."},
    {kErrorNoMoreItems, "No more data is available."},
    {kErrorCantResolveFilename, "The name of the file cannot be resolved by the system."},
};

}  // namespace

// A linear scan of the table. An errno of 0 yields kErrorSuccess, and any value not listed yields
// kErrorGenFailure (31), never an unknown number.
uint32_t windowsErrorFromErrno(int errnoValue) {
    for (const ErrnoRow& row : kErrnoRows)
        if (row.errnoValue == errnoValue) return row.error;
    return kErrorGenFailure;
}

// When the last element is being created, ENOENT or ENOTDIR can only mean a missing or non-folder
// parent, so both become ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND. Every other errno
// goes through the general table unchanged.
uint32_t windowsErrorFromCreateErrno(int errnoValue) {
    if (errnoValue == ENOENT || errnoValue == ENOTDIR) return kErrorPathNotFound;
    return windowsErrorFromErrno(errnoValue);
}

// A number with no row gets a built text. For example, 12345 gives "Unknown error 12345.", which
// still ends with a full stop.
std::string windowsErrorText(uint32_t error) {
    for (const TextRow& row : kTextRows)
        if (row.error == error) return row.text;
    return "Unknown error " + std::to_string(error) + ".";
}

}  // namespace platform::posix
