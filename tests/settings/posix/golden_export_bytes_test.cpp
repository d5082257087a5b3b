// qmreg's REGEDIT4 export of everything saveSettings(0) writes, compared byte for byte with the
// golden file.
#include <gtest/gtest.h>

#include <sstream>

#include "settings/SectionNames.h"
#include "settings/golden_export.h"
#include "support/TempRegistry.h"
#include "tools/qmreg/qmreg.h"

namespace {

// What qmreg writes exporting the product key's tree.
std::string exportProductKey() {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    qmreg::Console console{in, out, err};
    EXPECT_EQ(qmreg::runQmReg({"export", std::string("HKEY_CURRENT_USER\\") + ProductKey}, console), 0) << err.str();
    return out.str();
}

TEST(GoldenExport, QmregExportMatchesByteForByte) {
    TempRegistry registry;
    saveDistinctCatalogue();
    EXPECT_EQ(exportProductKey(), goldenExportText());
}

}  // namespace
