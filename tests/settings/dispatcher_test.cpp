// Which keys saveSettings opens, in which order and scope, for every section code. The store's
// location is set to one that no back end serves, so each open fails and shows the scope and key
// it was asked for; that a failed group does not stop the later ones shows on the way.
#include <gtest/gtest.h>

#include "prefs/PrefsLocationRtns.h"
#include "settings/ConfigManager.h"
#include "settings/SectionNames.h"
#include "support/MessageBoxRecorder.h"

namespace {

constexpr uint8_t kNoBackEnd = 9;
const std::string kProduct = "Software\\Velmora Labs\\Quillmark 4";

// "<scope> <key>" for every open failure box, in order.
std::vector<std::string> opensOf(uint8_t code) {
    TConfigManager catalogue;
    MessageBoxRecorder boxes;
    // saveSettings goes through PrefLocation, a shared global, so it is changed only for this call
    // and set to plRegistry afterwards, whatever it held before.
    PrefLocation = kNoBackEnd;
    catalogue.saveSettings(code);
    PrefLocation = plRegistry;

    std::vector<std::string> opens;
    for (const platform::MessageBoxCall& box : boxes.boxes()) {
        EXPECT_EQ(box.caption, "Quillmark.exe OpenPref Error");
        // A box's text holds "cfgDataScope: <scope>", CR LF, "Key: <key>", then a blank line; 14
        // and 7 are the lengths of the two labels, the second counting its CR LF. A box missing
        // any of the three marks fails the test and is skipped.
        const size_t scope = box.text.find("cfgDataScope: ");
        const size_t key = box.text.find("\r\nKey: ");
        const size_t end = box.text.find("\r\n\r\n", key);
        if (scope == std::string::npos || key == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << box.text;
            continue;
        }
        opens.push_back(box.text.substr(scope + 14, key - scope - 14) + " " + box.text.substr(key + 7, end - key - 7));
    }
    return opens;
}

// roam("") gives the product key with a trailing backslash, which is not the same text as kProduct
// alone.
std::string roam(const std::string& subkey) { return "cfgPerUserRoam " + kProduct + "\\" + subkey; }

TEST(SaveSettings, CodeZeroOpensEveryGroupInDispatcherOrder) {
    // Appearance is opened twice, File Paths is the only non-roaming key, and the product key
    // itself is opened just before Files and again just before MRU.
    const std::vector<std::string> expected = {
        roam("Appearance"),
        roam("Appearance"),
        roam("Activation"),
        roam("AdvOptions"),
        roam("Backup"),
        roam("Cust Commands"),
        roam("Delays"),
        roam("Dialogs"),
        "cfgPerUserNonRoam " + kProduct + "\\File Paths",
        "cfgPerUserRoam " + kProduct,
        roam("Files"),
        roam("Fonts"),
        roam("General"),
        roam("Miscellaneous"),
        roam("Logs"),
        "cfgPerUserRoam " + kProduct,
        roam("MRU"),
        roam("Network"),
        roam("Printer"),
        roam("Startup"),
        roam("Updates"),
        roam("Windows\\settings_tests_MainWin"),
        roam(""),
        roam("$Temp\\Search History"),
    };
    EXPECT_EQ(opensOf(scAll), expected);
}

TEST(SaveSettings, EachCodeOpensOnlyItsOwnGroup) {
    struct Case {
        uint8_t code;
        std::vector<std::string> opens;
    };
    // Codes 3, 9 and 17 open two keys each, as in code zero's list: 9 and 17 open the product key
    // first.
    const std::vector<Case> cases = {
        {1, {roam("AdvOptions")}},
        {2, {roam("Activation")}},
        {3, {roam("Appearance"), roam("Appearance")}},
        {4, {roam("Backup")}},
        {5, {roam("Cust Commands")}},
        {6, {roam("Delays")}},
        {7, {roam("Dialogs")}},
        {9, {"cfgPerUserRoam " + kProduct, roam("Files")}},
        {11, {"cfgPerUserNonRoam " + kProduct + "\\File Paths"}},
        {12, {roam("Fonts")}},
        {13, {roam("General")}},
        {14, {roam("Logs")}},
        {15, {roam("Windows\\settings_tests_MainWin")}},
        {16, {roam("Miscellaneous")}},
        {17, {"cfgPerUserRoam " + kProduct, roam("MRU")}},
        {18, {roam("Network")}},
        {19, {roam("Printer")}},
        {20, {roam("Startup")}},
        {21, {roam("Updates")}},
        {23, {roam("$Temp\\Search History")}},
        {27, {roam("")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.code));
        EXPECT_EQ(opensOf(row.code), row.opens);
    }
}

TEST(SaveSettings, CodesWithoutAGroupOpenNothing) {
    // Codes lying between and beyond those with groups, up to 255, open nothing and raise no box.
    for (const int code : {8, 10, 22, 24, 25, 26, 28, 200, 255}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(opensOf(static_cast<uint8_t>(code)).empty());
    }
}

}  // namespace
