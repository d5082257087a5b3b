// The console tools' whole-file read, shared by both sides of the input service: chunks until the
// end, grown geometrically but never past the bound.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/console_input.h"

namespace platform {

WholeFileRead readUntilEnd(const std::function<long(char*, size_t)>& readChunk, size_t sizeHint, size_t limit,
                           std::string& bytes, std::string& reason) {
    constexpr size_t kChunk = 1 << 16;
    bytes.clear();
    bytes.reserve(std::min(sizeHint, limit));
    std::vector<char> chunk(kChunk);
    for (;;) {
        const long count = readChunk(chunk.data(), chunk.size());
        if (count < 0) {
            reason = std::strerror(errno);
            return WholeFileRead::CannotRead;
        }
        if (count == 0) return WholeFileRead::Read;
        const size_t size = bytes.size() + static_cast<size_t>(count);
        if (size > limit) return WholeFileRead::TooLarge;
        if (size > bytes.capacity()) bytes.reserve(std::min(std::max(size, bytes.capacity() * 2), limit));
        bytes.append(chunk.data(), static_cast<size_t>(count));
    }
}

}  // namespace platform
