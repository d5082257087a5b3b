// Reading a registry file whole: regular files, pipes, devices and standard input alike, read
// until their end instead of trusting a size that pipes and devices do not have.
#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/console_input.h"
#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

// A registry file is text; anything larger is not one we should hold in memory.
constexpr size_t kMaxInputSize = size_t(1) << 30;
constexpr size_t kChunk = 1 << 16;
constexpr char kTooLarge[] = "too large for a registry file (more than 1 GiB)";

// Appends a chunk read, unless the whole would pass the bound.
bool append(std::string& bytes, const char* chunk, size_t count, std::string& error) {
    const size_t size = bytes.size() + count;
    if (size > kMaxInputSize) {
        error = kTooLarge;
        return false;
    }
    if (size > bytes.capacity()) bytes.reserve(std::min(std::max(size, bytes.capacity() * 2), kMaxInputSize));
    bytes.append(chunk, count);
    return true;
}

bool readStream(std::istream& in, std::string& bytes, std::string& error) {
    bytes.clear();
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    std::vector<char> chunk(kChunk);
    // A failed read shows only as the exception of the stream's buffer; let it through to name it.
    const std::ios::iostate thrown = in.exceptions();
    in.exceptions(std::ios::badbit);
    bool read = true;
    try {
        for (bool more = true; read && more;) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            more = in.good();
            read = append(bytes, chunk.data(), static_cast<size_t>(in.gcount()), error);
        }
    } catch (const std::system_error& failure) {
        error = std::string("cannot read the file: ") + std::strerror(failure.code().value());
        read = false;
    } catch (const std::exception&) {
        error = "cannot read the file";
        read = false;
    }
    in.exceptions(thrown);
    return read;
}

}  // namespace

bool readInput(const std::string& file, std::istream& standardInput, std::string& bytes, std::string& error) {
    if (file == "-") return readStream(standardInput, bytes, error);
    std::string reason;
    switch (platform::readWholeFile(file, kMaxInputSize, bytes, reason)) {
        case platform::WholeFileRead::Read: return true;
        case platform::WholeFileRead::CannotOpen: error = "cannot open the file: " + reason; return false;
        case platform::WholeFileRead::CannotRead: error = "cannot read the file: " + reason; return false;
        case platform::WholeFileRead::TooLarge: break;
    }
    error = kTooLarge;
    return false;
}

}  // namespace qmreg
