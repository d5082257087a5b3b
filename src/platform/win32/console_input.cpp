// Windows side of the console tools' input: the C runtime's descriptors, in binary mode.
#include "platform/console_input.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace platform {

StandardInputBuffer::StandardInputBuffer() {
    fd_ = _fileno(stdin);
    owned_ = false;
    // A registry file is read as bytes: no CR LF translation, no stop at a Ctrl-Z.
    _setmode(fd_, _O_BINARY);
}

FileInputBuffer::~FileInputBuffer() {
    if (owned_ && fd_ >= 0) _close(fd_);
}

bool FileInputBuffer::open(const std::string& hostPath, std::string& reason) {
    fd_ = _open(hostPath.c_str(), _O_RDONLY | _O_BINARY);
    if (fd_ < 0) reason = std::strerror(errno);
    return fd_ >= 0;
}

FileInputBuffer::int_type FileInputBuffer::underflow() {
    const int count = _read(fd_, buffer_, sizeof buffer_);
    if (count < 0) throw std::system_error(errno, std::generic_category());
    if (count == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + count);
    return traits_type::to_int_type(buffer_[0]);
}

bool standardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

}  // namespace platform
