// The golden export and the save that produces it.
#include "golden_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "distinct_catalogue.h"
#include "settings/SectionNames.h"
#include "support/MessageBoxRecorder.h"

std::string goldenExportText() {
    // Binary mode keeps the file's line ends as they are, so the text compares byte for byte.
    const char* path = QM_SETTINGS_DATA_DIR "/save_all.reg";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void saveDistinctCatalogue() {
    MessageBoxRecorder boxes;
    TConfigManager catalogue;
    fillDistinct(catalogue);
    // scAll saves every group; the recorder catches any message box the save raises, and none may
    // appear.
    catalogue.saveSettings(scAll);
    EXPECT_TRUE(boxes.boxes().empty());
}
