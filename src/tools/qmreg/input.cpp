// Reading a registry file whole: regular files, pipes, devices and standard input alike, read
// until their end instead of trusting a size that pipes and devices do not have.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/qmreg/qmreg.h"

namespace {

// A registry file is text; anything larger is not one we should hold in memory.
constexpr size_t kMaxInputSize = size_t(1) << 30;
constexpr size_t kChunk = 1 << 16;

class Descriptor {
public:
    explicit Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~Descriptor() {
        if (owned_ && fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
    bool owned_;
};

}  // namespace

bool readInput(const std::string& file, std::string& bytes, std::string& error) {
    const bool standardInput = file == "-";
    const Descriptor input(standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC), !standardInput);
    if (input.get() < 0) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    // A regular file says how much to hold; a stream grows the text, but never past the bound.
    struct stat info {};
    if (fstat(input.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(std::min(static_cast<size_t>(info.st_size), kMaxInputSize));
    std::vector<char> chunk(kChunk);
    for (;;) {
        const ssize_t count = ::read(input.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        if (count == 0) return true;
        const size_t size = bytes.size() + static_cast<size_t>(count);
        if (size > kMaxInputSize) {
            error = "too large for a registry file (more than 1 GiB)";
            return false;
        }
        if (size > bytes.capacity()) bytes.reserve(std::min(std::max(size, bytes.capacity() * 2), kMaxInputSize));
        bytes.append(chunk.data(), static_cast<size_t>(count));
    }
}
