// qmreg: REGEDIT text into and out of our registry.
#include <cstdio>
#include <string>

#include "tools/qmreg/qmreg.h"

namespace {

constexpr char kUsage[] =
    "usage: qmreg import FILE.reg     import a REGEDIT4 or Windows Registry Editor 5.00 file\n"
    "       qmreg export [KEY]        write KEY's tree (default: both hives) as REGEDIT4 text\n"
    "KEY starts with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE. QM_REGISTRY_DIR, when set, is the\n"
    "folder of both hives.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "import" && argc == 3) return importRegFile(argv[2]);
    if (command == "export" && argc <= 3) return exportRegistry(argc == 3 ? argv[2] : "");
    std::fputs(kUsage, stderr);
    return 2;
}
