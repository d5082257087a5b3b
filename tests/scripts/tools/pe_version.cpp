// Prints a Windows module's version as the product's own version reader sees it, so that the test
// command can check a build it cannot run: the fixed file version ("4.1.0.0"), then the
// FileVersion text. Exit code 1 when the module holds no version resource.
#include <cstdio>

#include "version/VersionInfo.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pe_version MODULE (a path in the Z: view, e.g. Z:\\tmp\\x.exe)\n");
        return 64;
    }
    TVersionInfo info;
    info.SetFileName(argv[1]);
    if (info.ResourceSize() == 0) {
        std::fprintf(stderr, "pe_version: %s holds no version resource\n", argv[1]);
        return 1;
    }
    std::printf("%s.%s.%s.%s\n%s\n", info.MajorVersion().c_str(), info.MinorVersion().c_str(), info.Release().c_str(),
                info.Build().c_str(), info.FileVersion().c_str());
    return 0;
}
