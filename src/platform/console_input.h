// The input service of the console tools: the process's standard input, and files read in pieces
// whatever their kind (a regular file, a pipe, a device), never trusting a size that pipes and
// devices do not have. POSIX: read(2); Windows: the C runtime's descriptors.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace platform {

// A file opened for reading, read in large pieces whatever its kind (a regular file, a pipe, a
// device). A failed read throws std::system_error carrying the system's error number (generic
// category), so that a reader can tell it from the end of input.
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

    int fd_ = -1;
    bool owned_ = true;  // closed with the buffer

private:
    char buffer_[1 << 16];
};

// Standard input, read and failing the same way; it stays open when the buffer goes.
class StandardInputBuffer : public FileInputBuffer {
public:
    StandardInputBuffer();
};

// Whether standard input is a terminal (a person who can answer a question).
bool standardInputIsTerminal();

}  // namespace platform
