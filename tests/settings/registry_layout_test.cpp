// The registry layout that saving produces, against a fresh registry: subkeys, value names, types
// and counts, what single codes touch, and the list groups' replacement of older values.
#include <gtest/gtest.h>

#include "distinct_catalogue.h"
#include "globals/KnownFolders.h"
#include "platform/registry.h"
#include "registry_tree.h"
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

// Keeps only how many values each subkey path holds, so a whole tree's shape compares as one map;
// a subkey with no values still appears, with a count of 0.
std::map<std::string, size_t> countsOf(const Layout& layout) {
    std::map<std::string, size_t> counts;
    for (const auto& [path, values] : layout) counts[path] = values.size();
    return counts;
}

// Flags, numbers, colours and small enums are saved as DWORDs, and every text kind as a string; a
// kind outside the switch falls through to kRegNone, which no saved value is expected to carry.
uint32_t registryTypeOf(SettingKind kind) {
    switch (kind) {
        case SettingKind::Flag:
        case SettingKind::Number:
        case SettingKind::Colour:
        case SettingKind::SmallEnum: return reg::kRegDword;
        case SettingKind::Text:
        case SettingKind::PathText:
        case SettingKind::ShortText: return reg::kRegSz;
    }
    return reg::kRegNone;
}

// Members are built in declaration order, so the temporary registry and the box recorder exist
// before the catalogue is made and filled with distinct values.
class RegistryLayout : public testing::Test {
protected:
    RegistryLayout() { fillDistinct(catalogue); }

    TempRegistry registry;
    MessageBoxRecorder boxes;
    TConfigManager catalogue;
};

TEST_F(RegistryLayout, SavingEverythingWritesEverySubkeyWithItsValues) {
    catalogue.saveSettings(scAll);
    const Layout layout = productLayout();
    // The columns subkey takes its name from the running program, so the expected map looks the
    // name up instead of spelling it out.
    const std::string columns = mainWinColumnsSection();
    // "$Temp" and "Windows" hold only subkeys, hence 0; the product key itself holds just Uses;
    // Appearance's 66 are its 21 own rows plus 45 theme rows (5 themes by 9 items); Startup's 6
    // include First Time.
    const std::map<std::string, size_t> expected = {
        {"", 1},
        {"$Temp", 0},
        {"$Temp\\Search History", 4},
        {"Activation", 5},
        {"AdvOptions", 17},
        {"Appearance", 66},
        {"Backup", 13},
        {"Cust Commands", 4},
        {"Delays", 13},
        {"Dialogs", 1},
        {"File Paths", 6},
        {"Files", 3},
        {"Fonts", 12},
        {"General", 12},
        {"Logs", 10},
        {"Miscellaneous", 13},
        {"MRU", 3},
        {"Network", 3},
        {"Printer", 7},
        {"Startup", 6},
        {"Updates", 9},
        {"Windows", 0},
        {columns, 8},
    };
    EXPECT_EQ(countsOf(layout), expected);
    EXPECT_TRUE(boxes.boxes().empty());

    // Every value under its group's subkey with the type of its kind; "First Time" has the
    // product key's empty section argument but the Startup key open, so it lands there.
    const std::vector<SaveGroup> groups = {
        activationGroup(catalogue),    advOptionsGroup(catalogue),     appearanceGroup(catalogue),
        themesGroup(catalogue),        backupGroup(catalogue),         custCommandsGroup(catalogue),
        delaysGroup(catalogue),        dialogsGroup(catalogue),        filePathsGroup(catalogue),
        filesGroup(catalogue),         fontsGroup(catalogue),          generalGroup(catalogue),
        miscellaneousGroup(catalogue), logsGroup(catalogue),           mruGroup(catalogue),
        networkGroup(catalogue),       printerGroup(catalogue),        startupGroup(catalogue),
        updatesGroup(catalogue),       mainWinColumnsGroup(catalogue), usesGroup(catalogue),
        searchHistoryGroup(catalogue)};
    // The first missing subkey or value ends the whole test through ASSERT, and SCOPED_TRACE names
    // the section and key that failed.
    for (const SaveGroup& group : groups) {
        for (const SettingRow& row : group.rows) {
            SCOPED_TRACE(group.section + "|" + row.key);
            const auto subkey = layout.find(group.section);
            ASSERT_NE(subkey, layout.end());
            const auto value = subkey->second.find(row.key);
            ASSERT_NE(value, subkey->second.end());
            EXPECT_EQ(value->second.first, registryTypeOf(row.kind));
        }
    }
    EXPECT_EQ(layout.at("Startup").count("First Time"), 1u);
    EXPECT_EQ(layout.at("").count("Uses"), 1u);
}

// Each case saves into its own TempRegistry made inside the loop, so no case sees values left by
// another; a code with no group, the unknown 200 included, never creates the product key and
// leaves the layout empty, while scRoot touches only the product key's Uses.
TEST_F(RegistryLayout, SingleCodesTouchOnlyTheirSubkey) {
    struct Case {
        const char* name;
        uint8_t code;
        std::map<std::string, size_t> counts;  // every key below and including the product key
    };
    const std::vector<Case> cases = {
        {"AdvOptions, advanced settings shown", scAdvOptions, {{"", 0}, {"AdvOptions", 17}}},
        {"both appearance parts into one subkey", scAppearance, {{"", 0}, {"Appearance", 66}}},
        {"Logs", scLogs, {{"", 0}, {"Logs", 10}}},
        {"Uses into the product key", scRoot, {{"", 1}}},
        {"Search history", scTemp, {{"", 0}, {"$Temp", 0}, {"$Temp\\Search History", 4}}},
        {"Dictionary: no group", scDictionary, {}},
        {"Dont Ask: no group", scDontAsk, {}},
        {"200: no group", 200, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempRegistry fresh;
        catalogue.saveSettings(row.code);
        EXPECT_EQ(countsOf(productLayout()), row.counts);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RegistryLayout, AdvancedSettingsHiddenLeaveStoredDebugFlagsAlone) {
    // With advanced settings shown, this first save stores all 17 values, DbgHook DisableKeyHook
    // as 1.
    catalogue.saveAdvOptions();
    catalogue.ShowAdvancedSettings = false;
    catalogue.DbgHookDisableKeyHook = false;
    // Hidden, the group writes 12 rows and skips the five debug flags, so DisableKeyHook keeps its
    // stored 1 while Show Advanced Settings is rewritten as 0; DWORD bytes are little-endian.
    catalogue.saveAdvOptions();
    const auto values = productLayout().at("AdvOptions");
    EXPECT_EQ(values.size(), 17u);
    EXPECT_EQ(values.at("DbgHook DisableKeyHook").second, std::string("\1\0\0\0", 4));
    EXPECT_EQ(values.at("Show Advanced Settings").second, std::string("\0\0\0\0", 4));

    // On a fresh registry the same hidden save leaves only the 12 rows: 17 minus the five debug
    // flags.
    TempRegistry fresh;
    catalogue.saveAdvOptions();
    EXPECT_EQ(productLayout().at("AdvOptions").size(), 12u);
}

// Renders each value as name=data with the data's last byte, the string's terminator, cut off; the
// map yields the names in string order.
std::vector<std::string> namesIn(const Layout& layout, const std::string& subkey) {
    std::vector<std::string> names;
    for (const auto& [name, value] : layout.at(subkey))
        names.push_back(name + "=" + value.second.substr(0, value.second.size() - 1));
    return names;
}

TEST_F(RegistryLayout, ListsReplaceEveryOlderValue) {
    catalogue.MRU = {};
    // An old path goes into every MRU slot and four files into the list, so the second save has
    // older values it must remove.
    for (size_t i = 0; i < MRUSlotCount; ++i) catalogue.MRU[i] = "D:\\old" + std::to_string(i) + ".qmn";
    catalogue.FileList = {"D:\\a.qmn", "D:\\b.qmn", "D:\\c.qmn", "D:\\d.qmn"};
    catalogue.saveMRU();
    catalogue.saveFiles();
    // Every slot is filled, so each of the MRUSlotCount slots gives one value, 25 in all.
    ASSERT_EQ(productLayout().at("MRU").size(), 25u);

    catalogue.MRU = {};
    catalogue.MRU[0] = "D:\\new0.qmn";
    catalogue.MRU[1] = "  ";
    catalogue.MRU[3] = "D:\\new3.qmn";
    catalogue.FileList = {"D:\\x.qmn", ""};
    // Only slots 0 and 3 hold text and slot 1 is blank; Files gets two entries, the second empty.
    // Afterwards none of the 25 old MRU values nor the old file 2 and file 3 remain, so a list
    // replaces its subkey's values instead of merging with them.
    catalogue.saveMRU();
    catalogue.saveFiles();
    const Layout layout = productLayout();
    EXPECT_EQ(namesIn(layout, "MRU"), (std::vector<std::string>{"file 0=D:\\new0.qmn", "file 3=D:\\new3.qmn"}));
    EXPECT_EQ(namesIn(layout, "Files"), (std::vector<std::string>{"file 0=D:\\x.qmn", "file 1="}));

    catalogue.FileList.clear();
    // An empty list still leaves the Files subkey in place, only without values.
    catalogue.saveFiles();
    EXPECT_TRUE(productLayout().at("Files").empty());
    EXPECT_TRUE(boxes.boxes().empty());
}

// The user's list is missing, so its delete answers false, and the listing shows the machine's
// list in its place: that is no stale list of the user's, and the new list is saved.
TEST_F(RegistryLayout, AMachineListIsNoStaleUserList) {
    reg::Key machine;
    ASSERT_TRUE(reg::createKey(reg::Key(reg::Root::LocalMachine), std::string(ProductKey) + "\\Files",
                               reg::kKeyAllAccess, machine)
                    .ok());
    // Slot 5 is one the new list never writes, so it would stand out if it were counted among the
    // user's Files.
    ASSERT_TRUE(reg::setValue(machine, "file 5", reg::kRegSz, std::string("D:\\machine.qmn\0", 16)).ok());
    catalogue.FileList = {"D:\\x.qmn"};
    catalogue.saveFiles();
    EXPECT_EQ(namesIn(productLayout(), "Files"), (std::vector<std::string>{"file 0=D:\\x.qmn"}));
    EXPECT_TRUE(boxes.boxes().empty());
}

// Backup Folder is a path text, so its leading My Documents folder is stored as the [My Documents]
// token; Current File and Update Installer Path are plain texts and keep the full folder. Each
// stored string ends with its terminator.
TEST_F(RegistryLayout, PathTextsAreStoredWithTokensPlainTextsAsHeld) {
    const std::string documents = GetMyDocumentsDir();
    catalogue.BackupFolder = documents + "Backups\\";
    catalogue.CurrentFile = documents + "current.qmn";
    catalogue.UpdateInstallerPath = documents + "setup.exe";
    catalogue.saveSettings(scAll);
    const Layout layout = productLayout();
    EXPECT_EQ(layout.at("Backup").at("Backup Folder").second, std::string("[My Documents]\\Backups\\") + '\0');
    EXPECT_EQ(layout.at("Miscellaneous").at("Current File").second, documents + "current.qmn" + '\0');
    EXPECT_EQ(layout.at("Updates").at("Update Installer Path").second, documents + "setup.exe" + '\0');
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
