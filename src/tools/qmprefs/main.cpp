// qmprefs' entry: the arguments as given, standard output and standard error.
#include <iostream>

#include "tools/qmprefs/qmprefs.h"

int main(int argc, char** argv) {
    // The report can run to a line per value of a big file: let the streams buffer it themselves.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> Arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunQmPrefs(Arguments, std::cout, std::cerr);
}
