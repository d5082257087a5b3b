// Reading a registry file whole: regular files, pipes, devices and standard input alike, read
// until their end instead of trusting a size that pipes and devices do not have.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    for (;;) {
        const size_t start = bytes.size();
        bytes.resize(start + kChunk);
        const ssize_t count = ::read(input.get(), bytes.data() + start, kChunk);
        if (count < 0 && errno == EINTR) {
            bytes.resize(start);
            continue;
        }
        if (count < 0) {
            error = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        bytes.resize(start + static_cast<size_t>(count));
        if (count == 0) return true;
        if (bytes.size() > kMaxInputSize) {
            error = "too large for a registry file (more than 1 GiB)";
            return false;
        }
    }
}
