// Everything saveSettings(0) writes, over a catalogue with a distinct value in every field,
// compared value by value with the golden REGEDIT file (names, types and bytes).
#include <gtest/gtest.h>

#include "golden_export.h"
#include "registry_tree.h"
#include "support/TempRegistry.h"

namespace {

TEST(GoldenExport, SavedValuesMatchTheGoldenFile) {
    const Layout golden = productLayoutOfRegFile(goldenExportText());
    ASSERT_EQ(golden.size(), 23u);
    TempRegistry registry;
    saveDistinctCatalogue();
    EXPECT_EQ(productLayout(), golden);
}

}  // namespace
