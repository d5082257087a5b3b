// Everything saveSettings(0) writes, over a catalogue with a distinct value in every field,
// compared value by value with the golden REGEDIT file (names, types and bytes).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "distinct_catalogue.h"
#include "registry_tree.h"
#include "settings/SectionNames.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRegistry.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GoldenExport, SavedValuesMatchTheGoldenFile) {
    const Layout golden = productLayoutOfRegFile(fileText(QM_SETTINGS_DATA_DIR "/save_all.reg"));
    ASSERT_EQ(golden.size(), 23u);

    TempRegistry registry;
    MessageBoxRecorder boxes;
    TConfigManager catalogue;
    fillDistinct(catalogue);
    catalogue.saveSettings(scAll);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(productLayout(), golden);
}

}  // namespace
