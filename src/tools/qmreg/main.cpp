// qmreg's entry: the arguments as given, and the process's standard streams as its console.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <system_error>

#include "tools/qmreg/qmreg.h"

namespace {

// Standard input read in large pieces, whatever it is (a file, a pipe, a terminal). A failed read
// throws std::system_error, so that a reader can tell it from the end of the input and name it.
class StandardInput : public std::streambuf {
protected:
    int_type underflow() override {
        ssize_t count;
        do {
            count = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
        } while (count < 0 && errno == EINTR);
        if (count < 0) throw std::system_error(errno, std::generic_category());
        if (count == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    char buffer_[1 << 16];
};

}  // namespace

int main(int argc, char** argv) {
    // An export can be large: let the output stream buffer it itself.
    std::ios::sync_with_stdio(false);
    StandardInput input;
    std::istream in(&input);
    qmreg::Console console{in, std::cout, std::cerr, isatty(STDIN_FILENO) == 1};
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return qmreg::runQmReg(arguments, console);
}
