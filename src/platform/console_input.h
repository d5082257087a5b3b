// The input service of the console tools: the process's standard input, and a file read whole
// whatever its kind (a regular file, a pipe, a device), never trusting a size that pipes and
// devices do not have. POSIX: read(2); Windows: the C runtime's descriptors.
#pragma once

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>

namespace platform {

// Standard input, read in large pieces. A failed read throws std::system_error carrying the
// system's error number (generic category), so that a reader can tell it from the end of input.
class StandardInputBuffer : public std::streambuf {
protected:
    int_type underflow() override;

private:
    char buffer_[1 << 16];
};

// A file opened for reading, read in large pieces like standard input and failing the same way,
// whatever its kind (a regular file, a pipe, a device).
class FileInputBuffer : public std::streambuf {
public:
    FileInputBuffer() = default;
    ~FileInputBuffer() override;
    FileInputBuffer(const FileInputBuffer&) = delete;
    FileInputBuffer& operator=(const FileInputBuffer&) = delete;

    // Opens the file at hostPath (a path of the host); false with the system's words for the
    // failure in reason ("No such file or directory").
    bool open(const std::string& hostPath, std::string& reason);

protected:
    int_type underflow() override;

private:
    int fd_ = -1;
    char buffer_[1 << 16];
};

// Whether standard input is a terminal (a person who can answer a question).
bool standardInputIsTerminal();

enum class WholeFileRead { Read, CannotOpen, CannotRead, TooLarge };

// Reads the file at hostPath (a path of the host) until its end into bytes, which it replaces.
// More than limit bytes gives TooLarge. CannotOpen and CannotRead leave the system's words for
// the failure in reason ("No such file or directory"); bytes is then unspecified.
WholeFileRead readWholeFile(const std::string& hostPath, size_t limit, std::string& bytes, std::string& reason);

// Both sides' loop behind readWholeFile: calls readChunk (which answers the count read, 0 at the
// end, or a negative count with errno set) until the end, holding sizeHint bytes from the start.
WholeFileRead readUntilEnd(const std::function<long(char*, size_t)>& readChunk, size_t sizeHint, size_t limit,
                           std::string& bytes, std::string& reason);

}  // namespace platform
