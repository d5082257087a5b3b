// qmreg's entry: the arguments as given, and the process's standard streams as its console.
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_input.h"
#include "tools/qmreg/qmreg.h"

int main(int argc, char** argv) {
    // An export can be large: let the output stream buffer it itself.
    std::ios::sync_with_stdio(false);
    platform::StandardInputBuffer input;
    std::istream in(&input);
    qmreg::Console console{in, std::cout, std::cerr, platform::standardInputIsTerminal()};
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return qmreg::runQmReg(arguments, console);
}
