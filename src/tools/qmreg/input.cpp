// Reading a registry file as it comes: regular files, pipes, devices and standard input alike, read
// piece by piece until their end, so that only the line being read is held, however long the input.
#include <cstring>
#include <new>
#include <system_error>

#include "platform/console_input.h"
#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

constexpr char kCannotRead[] = "cannot read the file";

// A failed read shows only as the exception of the stream's buffer; let it through to name it.
class ReadFailuresThrown {
public:
    explicit ReadFailuresThrown(std::istream& in) : in_(in), thrown_(in.exceptions()) {
        in.exceptions(std::ios::badbit);
    }
    ~ReadFailuresThrown() { in_.exceptions(thrown_); }
    ReadFailuresThrown(const ReadFailuresThrown&) = delete;
    ReadFailuresThrown& operator=(const ReadFailuresThrown&) = delete;

private:
    std::istream& in_;
    std::ios::iostate thrown_;
};

bool readStream(std::istream& in, const std::function<bool(const regfile::RegFileEntry&)>& sink,
                regfile::UnterminatedLine unterminated, regfile::RegFileRead& read, std::string& error) {
    if (in.bad()) {
        error = kCannotRead;
        return false;
    }
    const regfile::RegFileSource source = [&in](char* buffer, size_t size) {
        in.read(buffer, static_cast<std::streamsize>(size));
        return static_cast<size_t>(in.gcount());
    };
    try {
        const ReadFailuresThrown failures(in);
        read = regfile::readRegFile(source, sink, unterminated);
        return true;
    } catch (const std::system_error& failure) {
        error = std::string(kCannotRead) + ": " + std::strerror(failure.code().value());
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read the file";
    } catch (const std::exception&) {
        error = kCannotRead;
    }
    return false;
}

}  // namespace

bool readRegInput(const std::string& file, std::istream& standardInput,
                  const std::function<bool(const regfile::RegFileEntry&)>& sink, regfile::UnterminatedLine unterminated,
                  regfile::RegFileRead& read, std::string& error) {
    if (file == "-") return readStream(standardInput, sink, unterminated, read, error);
    platform::FileInputBuffer buffer;
    if (std::string reason; !buffer.open(file, reason)) {
        error = "cannot open the file: " + reason;
        return false;
    }
    std::istream in(&buffer);
    return readStream(in, sink, unterminated, read, error);
}

}  // namespace qmreg
