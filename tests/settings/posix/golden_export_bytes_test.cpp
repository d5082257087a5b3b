// qmreg's REGEDIT4 export of everything saveSettings(0) writes, compared byte for byte with the
// golden file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "settings/SectionNames.h"
#include "settings/golden_export.h"
#include "support/TempRegistry.h"

namespace {

// The standard output of qmreg (next to this program) exporting the product key's tree.
std::string exportProductKey() {
    const auto qmreg = std::filesystem::path(platform::hostPath(platform::programPath())).parent_path() / "qmreg";
    std::string command = "'";
    command += qmreg.string() + "' export 'HKEY_CURRENT_USER\\" + ProductKey + "'";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    return out;
}

TEST(GoldenExport, QmregExportMatchesByteForByte) {
    TempRegistry registry;
    saveDistinctCatalogue();
    EXPECT_EQ(exportProductKey(), goldenExportText());
}

}  // namespace
