// POSIX side of the console tools' input: read(2) on standard input and on the opened file.
#include "platform/console_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// Repeats read() while a signal interrupts it, so the result is a byte count, 0 at end of input,
// or -1 with errno kept from the failing call.
ssize_t readRetrying(int fd, char* buffer, size_t size) {
    ssize_t count;
    do {
        count = ::read(fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

}  // namespace

StandardInputBuffer::StandardInputBuffer() {
    fd_ = STDIN_FILENO;
    owned_ = false;
}

FileInputBuffer::~FileInputBuffer() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

// On failure fd_ stays negative and reason receives the system's error text.
bool FileInputBuffer::open(const std::string& hostPath, std::string& reason) {
    fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) reason = std::strerror(errno);
    return fd_ >= 0;
}

// Refills the get area with one read: 10 bytes read give buffer_[0..10) and return buffer_[0]
// without consuming it; a read error throws instead of looking like end of input.
FileInputBuffer::int_type FileInputBuffer::underflow() {
    const ssize_t count = readRetrying(fd_, buffer_, sizeof buffer_);
    if (count < 0) throw std::system_error(errno, std::generic_category());
    if (count == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + count);
    return traits_type::to_int_type(buffer_[0]);
}

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

}  // namespace platform
