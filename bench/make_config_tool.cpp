// Writes the benchmark's configuration file and the REGEDIT4 file with the same values, for
// wine's registry editor. Usage: make_config_tool N K CONFIG.xml VALUES.reg
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench_values.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_config_tool N K CONFIG.xml VALUES.reg\n");
        return 2;
    }
    std::ofstream xml(argv[3], std::ios::binary);
    std::ofstream reg(argv[4], std::ios::binary);
    bench::writeConfig(std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[2], nullptr, 10), xml, reg);
    return xml.good() && reg.good() ? 0 : 1;
}
