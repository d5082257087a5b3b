// Windows side of the files service.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

DWORD attributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// The owner of one file handle.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now, for callers that must know whether closing failed.
    bool close() {
        const HANDLE handle = handle_;
        // The handle is marked invalid before closing, so the destructor never closes it a second
        // time, even when CloseHandle fails.
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

Status lastErrorStatus() { return Status::failure(GetLastError()); }

}  // namespace

bool fileExists(const std::string& path) {
    // A missing or unreadable path gives INVALID_FILE_ATTRIBUTES, making both this and
    // directoryExists answer false.
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string expandFileName(const std::string& path) {
    if (path.empty()) return path;
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        char* filePart = nullptr;
        const DWORD length =
            GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), &filePart);
        // On failure the path comes back as it was given.
        if (length == 0) return path;
        // GetFullPathNameA returns the length without the terminator when it fits, otherwise the
        // size needed with it; a 300-character result into 261 bytes returns 301, the buffer grows
        // to 302 and the call is repeated.
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

std::string currentDirectory() {
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return {};
    std::vector<char> buffer(needed + 1);
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    // If the folder changed between the two calls and no longer fits, the result is empty rather
    // than truncated.
    return std::string(buffer.data(), length < buffer.size() ? length : 0);
}

std::string programPath() {
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A truncated name returns exactly the buffer size, so only a strictly shorter length is
        // complete; the buffer doubles until it would pass 32768 characters, then the answer is
        // empty.
        if (length < buffer.size()) return std::string(buffer.data(), length);
        if (buffer.size() > 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

Status appendToFile(const std::string& path, const std::string& text) {
    FileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return lastErrorStatus();
    size_t done = 0;
    while (done < text.size()) {
        // Chunks of at most 1 GiB keep each count within a DWORD; a partial write just continues
        // from where it stopped.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), text.data() + done, chunk, &written, nullptr)) return lastErrorStatus();
        done += written;
    }
    // Closed explicitly so that a failure reported at close time becomes the result instead of
    // being lost in the destructor.
    if (!file.close()) return lastErrorStatus();
    return Status::success();
}

Status createDirectory(const std::string& path) {
    if (!CreateDirectoryA(path.c_str(), nullptr)) return lastErrorStatus();
    return Status::success();
}

uint32_t lastError() { return GetLastError(); }

std::string errorMessage(uint32_t error) {
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text(buffer != nullptr ? buffer : "", length);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) text = "Unknown error " + std::to_string(error) + ".";
    return text;
}

}  // namespace platform

namespace platform {

// Windows paths are already host paths, so both conversions return their input unchanged.
std::string pathFromHost(const std::string& hostPathText) { return hostPathText; }

std::string hostPath(const std::string& path) { return path; }

}  // namespace platform
