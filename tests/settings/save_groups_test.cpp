// What each save group writes, in which order, as which kind and with which section argument,
// over a back end that records the writes; the catalogue holds a distinct value in every field.
#include <gtest/gtest.h>

#include "distinct_catalogue.h"
#include "globals/KnownFolders.h"
#include "recording_back_end.h"
#include "settings/GroupTables.h"
#include "support/MessageBoxRecorder.h"

namespace {

// One expected group: the builder to call, the scope and section argument it must return, and
// every write in order as RecordingBackEnd formats it.
struct GroupCase {
    const char* name;
    SaveGroup (*build)(const TConfigManager&);
    cfgDataScope scope;
    std::string section;
    std::vector<std::string> writes;
};

// Built once in a function-local static. Only File Paths is per-user non-roaming; Uses carries an
// empty section, and Startup's last row, First Time, is written with an empty section though the
// group's section is Startup. AdvOptions ends with its five DbgHook flags since the catalogue
// shows advanced settings. Files writes its empty middle entry while MRU writes only slots 0, 3
// and 24 under their own numbers. Backup File Pattern and Update Installer Path keep their leading
// and trailing spaces; the last Appearance colour is passed as a negative int.
const std::vector<GroupCase>& groupCases() {
    static const std::vector<GroupCase> cases = {
        {"Activation",
         activationGroup,
         cfgPerUserRoam,
         "Activation",
         {"flag Activation|Use Notification Area=1", "flag Activation|Close Hides=0", "flag Activation|Auto Minimize=1",
          "text Activation|HotKey=Ctrl+Alt+Q", "int Activation|Prog HotKey=2001"}},
        {"AdvOptions",
         advOptionsGroup,
         cfgPerUserRoam,
         "AdvOptions",
         {"flag AdvOptions|Use J Suffix=1", "flag AdvOptions|Obscure LC=0", "flag AdvOptions|Dead Key Patch 1=1",
          "flag AdvOptions|Sticky Show Hide=0", "flag AdvOptions|Advanced Misc Keys=1",
          "flag AdvOptions|Show Advanced Settings=1", "int AdvOptions|End Playback Code 1=1001",
          "int AdvOptions|End Playback Code 2=1002", "int AdvOptions|End Playback Code 3=1003",
          "int AdvOptions|InUse Timeout=1004", "int AdvOptions|Min InUse Timeout=1005",
          "int AdvOptions|EReplTextAlg=1006", "flag AdvOptions|DbgHook DisableKeyHook=1",
          "flag AdvOptions|DbgHook DisableMsgHook=0", "flag AdvOptions|DbgHook DisableDeadKey=1",
          "flag AdvOptions|DbgHook DisableMaskX86Exceptions=0", "flag AdvOptions|DbgHook DisableSetLowLTFMap=1"}},
        {"Appearance",
         appearanceGroup,
         cfgPerUserRoam,
         "Appearance",
         {"int Appearance|Visual Theme=3001",
          "int Appearance|Filepath Status Bar Normal Color=3101",
          "int Appearance|Filepath Status Bar Browse Mode Color=3102",
          "int Appearance|Filepath Status Bar Read Only Color=3103",
          "int Appearance|Quillnote Background Normal Color=3104",
          "int Appearance|Quillnote Background Browse Mode Color=3105",
          "int Appearance|Quillnote Background Read Only Color=3106",
          "int Appearance|Quillnote Enabled Normal Color=3107",
          "int Appearance|Quillnote Enabled Browse Mode Color=3108",
          "int Appearance|Quillnote Enabled Read Only Color=3109",
          "int Appearance|Quillnote Disabled Normal Color=3110",
          "int Appearance|Quillnote Disabled Browse Mode Color=3111",
          "int Appearance|Quillnote Disabled Read Only Color=-2147483643",
          "flag Appearance|Show Large Category Icons=1",
          "flag Appearance|Show Index column=0",
          "flag Appearance|Show Quillnote column=1",
          "flag Appearance|Show Replacement Keys column=0",
          "flag Appearance|Show Suffixes column=1",
          "flag Appearance|Show Scope column=0",
          "flag Appearance|Show Modified column=1",
          "flag Appearance|Show Notes column=0"}},
        {"Backup",
         backupGroup,
         cfgPerUserRoam,
         "Backup",
         {"flag Backup|Backup On Start=1", "flag Backup|Backup On Editor Open=0",
          "flag Backup|Backup On Editor Close=1", "flag Backup|Backup Message=0",
          "flag Backup|Only Backup Local Files=1", "int Backup|Backup Count=4001", "int Backup|Backup Location=4002",
          "text Backup|Backup Folder=D:\\Backups\\Quillmark\\", "text Backup|Backup File Pattern= qm-<yyyymmdd/>.bak ",
          "int Backup|Backup Message Color=4003", "int Backup|Backup Wait File Time=4004",
          "int Backup|Backup Dialog Done Time=4005", "int Backup|Backup Dialog Fade Increment=4006"}},
        {"Cust Commands",
         custCommandsGroup,
         cfgPerUserRoam,
         "Cust Commands",
         {"text Cust Commands|Insert Image into MS365 Script=ms365 script",
          "text Cust Commands|Insert Image into MS365=ms365 command",
          "text Cust Commands|Insert Image MSO Script=mso script", "text Cust Commands|Insert Image MSO=mso command"}},
        {"Delays",
         delaysGroup,
         cfgPerUserRoam,
         "Delays",
         {"int Delays|Text Delay=6001", "flag Delays|Delay After Key Up=0", "flag Delays|High Speed Timer=1",
          "int Delays|Clipboard Delay=6005", "int Delays|Insert Command Delay=6007",
          "int Delays|Before Backspace Delay=6002", "int Delays|Between Backspace Delay=6003",
          "int Delays|After Backspace Delay=6004", "flag Delays|Delay After Modifier Keys=1",
          "int Delays|Modifier Keys Delay Time=6006", "int Delays|Incoming Key Press Delay Time=6008",
          "int Delays|Wait For Key Press Initial Delay Time=6009",
          "int Delays|Wait For Key Press Loop Delay Time=6010"}},
        {"Dialogs", dialogsGroup, cfgPerUserRoam, "Dialogs", {"flag Dialogs|Use Advanced File Dialog=1"}},
        {"File Paths",
         filePathsGroup,
         cfgPerUserNonRoam,
         "File Paths",
         {"text File Paths|Images Path=D:\\Quillmark\\Images\\", "text File Paths|Logs Path=D:\\Quillmark\\Logs\\",
          "text File Paths|Error Path=D:\\Quillmark\\Errors\\", "text File Paths|Events File=_Run",
          "flag File Paths|Leave Files Open=1", "text File Paths|Update Log File=D:\\Quillmark\\Logs\\update.log"}},
        {"Files",
         filesGroup,
         cfgPerUserRoam,
         "Files",
         {"text Files|file 0=D:\\Notes\\a.qmn", "text Files|file 1=", "text Files|file 2=D:\\Notes\\c.qmn"}},
        {"Fonts",
         fontsGroup,
         cfgPerUserRoam,
         "Fonts",
         {"text Fonts|Script Font=Consolas", "int Fonts|Script Font Color=12001", "int Fonts|Script Font Size=11",
          "int Fonts|Script Font Style=3", "text Fonts|Grid Font Name=Arial", "int Fonts|Grid Font Size=9",
          "int Fonts|Grid Font Color=12002", "int Fonts|Grid Font Style=4", "text Fonts|Category Font Name=Verdana",
          "int Fonts|Category Font Size=10", "int Fonts|Category Font Color=12003",
          "int Fonts|Category Font Style=10"}},
        {"General",
         generalGroup,
         cfgPerUserRoam,
         "General",
         {"flag General|Use Suffix=1", "text General|Prefix=;;", "flag General|Punctuation=0", "flag General|Retype=1",
          "flag General|Solitary Usage=0", "int General|Case Sensitive=13001", "flag General|No Remove=1",
          "flag General|No Lowercase=0", "flag General|CAPS Off=1", "flag General|Playback Using Clipboard=0",
          "text General|Invalid Chars=<>|", "text General|Punctuation Chars=.,;:!?"}},
        {"Miscellaneous",
         miscellaneousGroup,
         cfgPerUserRoam,
         "Miscellaneous",
         {"text Miscellaneous|Current File= D:\\Notes\\current.qmn ", "int Miscellaneous|Current Category=16001",
          "int Miscellaneous|Sort Method=16002", "flag Miscellaneous|Sort Ascend=1", "flag Miscellaneous|Use Hint=0",
          "int Miscellaneous|Hint Position=16003", "text Miscellaneous|Symbols - Last Font=Wingdings",
          "flag Miscellaneous|ThkYouMsg1 Displayed=1", "flag Miscellaneous|ThkYouMsg2 Displayed=0",
          "flag Miscellaneous|ThkYouMsg3 Displayed=1", "flag Miscellaneous|ThkYouMsg4 Displayed=0",
          "flag Miscellaneous|ThkYouMsg5 Displayed=1",
          "int Miscellaneous|Suspended Notification Background Color=16004"}},
        {"Logs",
         logsGroup,
         cfgPerUserRoam,
         "Logs",
         {"int Logs|Macro log Warning Size=14001", "flag Logs|Check size of macro logs=1",
          "text Logs|Log Format=yyyy-mm-dd hh:nn:ss", "flag Logs|Log Unusual Events=1", "flag Logs|Log Debug Events=0",
          "flag Logs|Display Event Notifications=1", "int Logs|Event Notification Color=14002",
          "int Logs|Tindell Notification Color=14003", "int Logs|Tindell Notification Background Color=14004",
          "flag Logs|Debug Event Notifications=1"}},
        {"MRU",
         mruGroup,
         cfgPerUserRoam,
         "MRU",
         {"text MRU|file 0=D:\\Notes\\a.qmn", "text MRU|file 3=D:\\Notes\\d.qmn", "text MRU|file 24=D:\\Notes\\z.qmn"}},
        {"Network",
         networkGroup,
         cfgPerUserRoam,
         "Network",
         {"flag Network|Network Mode=1", "flag Network|Auto Sync=0", "int Network|Minutes=18001"}},
        {"Printer",
         printerGroup,
         cfgPerUserRoam,
         "Printer",
         {"text Printer|Name=Courier New", "int Printer|Size=19001", "int Printer|Color=19002", "flag Printer|Bold=1",
          "flag Printer|Italics=1", "flag Printer|Strikeout=0", "flag Printer|Underline=0"}},
        {"Startup",
         startupGroup,
         cfgPerUserRoam,
         "Startup",
         {"flag Startup|Show Editor=0", "flag Startup|Use Start Delay=1", "int Startup|Startup Delay=20001",
          "text Startup|Startup Command Line Parameters=/min", "flag Startup|Quick Start Guide=1",
          "flag |First Time=1"}},
        {"Updates",
         updatesGroup,
         cfgPerUserRoam,
         "Updates",
         {"int Updates|Check for Updates Method=21001", "flag Updates|Log Update Progress=1",
          "flag Updates|Internal Upgrade Track=0", "flag Updates|Insider Upgrade Track=1",
          "flag Updates|Display Update Progress=0", "flag Updates|Save temporary Check for Updates files=1",
          "int Updates|Update Available Notification Background Color=21002",
          "text Updates|Update Installer Path= D:\\Setup\\qm-update.exe ", "text Updates|Update Key=ABCD-1234"}},
        {"Uses", usesGroup, cfgPerUserRoam, "", {"int |Uses=27001"}},
        {"Search history",
         searchHistoryGroup,
         cfgPerUserRoam,
         "$Temp\\Search History",
         {"text $Temp\\Search History|Editor Search Text=needle",
          "text $Temp\\Search History|Editor Search History=needle|haystack",
          "text $Temp\\Search History|Editor Replace Text=pin",
          "text $Temp\\Search History|Editor Replace History=pin|nail"}},
    };
    // The table lacks the themes and main-window columns groups; the tests below check those on
    // their own.
    return cases;
}

// Every test starts from a catalogue filled with distinct values; the box recorder lets a test
// demand that no message box appeared.
class SaveGroups : public testing::Test {
protected:
    SaveGroups() { fillDistinct(catalogue); }

    // Installs a new recorder in the catalogue's operation table, so each call returns only this
    // group's writes. writeRows sends each row through those operations; the table is then reset
    // to an empty PrefOperations because its lambdas capture the recorder's this, which dies when
    // this function returns.
    std::vector<std::string> writesOf(const SaveGroup& group) {
        RecordingBackEnd backEnd;
        backEnd.fill(catalogue);
        writeRows(catalogue, group);
        catalogue.Operations = PrefOperations{};
        return backEnd.calls();
    }

    TConfigManager catalogue;
    MessageBoxRecorder boxes;
};

TEST_F(SaveGroups, EachGroupWritesItsTableInOrder) {
    for (const GroupCase& row : groupCases()) {
        SCOPED_TRACE(row.name);
        // The group is built from the catalogue as it stands, so its scope and section are checked
        // as well as its writes.
        const SaveGroup group = row.build(catalogue);
        EXPECT_EQ(group.scope, row.scope);
        EXPECT_EQ(group.section, row.section);
        EXPECT_EQ(writesOf(group), row.writes);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SaveGroups, MainWindowColumnsGoBelowTheRunningProgramsName) {
    const SaveGroup group = mainWinColumnsGroup(catalogue);
    // Under Windows, the subkey joins the running program's name, here settings_tests, with
    // _MainWin.
    EXPECT_EQ(group.section, "Windows\\settings_tests_MainWin");
    std::vector<std::string> expected;
    // Col 1 to Col 7 hold 15001 to 15007, e.g. i = 3 gives Col 3=15003; Categories Width follows
    // last with 15008.
    for (int i = 1; i <= 7; ++i)
        expected.push_back("int Windows\\settings_tests_MainWin|Col " + std::to_string(i) + "=" +
                           std::to_string(15000 + i));
    expected.push_back("int Windows\\settings_tests_MainWin|Categories Width=15008");
    EXPECT_EQ(writesOf(group), expected);
}

TEST_F(SaveGroups, DebugHookFlagsOnlyWithAdvancedSettingsShown) {
    // With advanced settings hidden the five DbgHook flags are left out: 17 writes drop to 12, the
    // last being EReplTextAlg, while Show Advanced Settings itself is still written, at index 5,
    // as 0.
    catalogue.ShowAdvancedSettings = false;
    const std::vector<std::string> writes = writesOf(advOptionsGroup(catalogue));
    // ASSERT stops the test if fewer than 12 writes arrive, so back() and writes[5] never read
    // past the end.
    ASSERT_EQ(writes.size(), 12u);
    EXPECT_EQ(writes.back(), "int AdvOptions|EReplTextAlg=1006");
    EXPECT_EQ(writes[5], "flag AdvOptions|Show Advanced Settings=0");
}

TEST_F(SaveGroups, ThemesAreWrittenThemeByThemeUnderBuiltKeys) {
    // Theme 1 is Blue Gradient, so its Dialog Button Alignment write, index 10, carries this 2.
    catalogue.DialogButtonAlignment[1] = 2;
    const std::vector<std::string> writes = writesOf(themesGroup(catalogue));
    // Five themes times nine items gives 45 writes, all under Appearance with names built from the
    // theme and the item.
    ASSERT_EQ(writes.size(), 45u);
    // Menus and Toolbars Style comes first in each theme: 3100 for Custom, 3101 for Blue Gradient
    // at index 9.
    EXPECT_EQ(writes[0], "int Appearance|Theme Custom Menus and Toolbars Style=3100");
    EXPECT_EQ(writes[9], "int Appearance|Theme Blue Gradient Menus and Toolbars Style=3101");
    EXPECT_EQ(writes[10], "int Appearance|Theme Blue Gradient Dialog Button Alignment=2");
    EXPECT_EQ(writes[14], "int Appearance|Theme Blue Gradient Dialog Header Background Color=3601");
    EXPECT_EQ(writes[44], "int Appearance|Theme Current QM Playback Bar Color=3904");
    const std::vector<std::string> itemOrder = {
        "Menus and Toolbars Style", "Dialog Button Alignment",         "Dialog Button Edge Space",
        "Dialog Button Space",      "Dialog Button Bottom Space",      "Dialog Header Background Color",
        "Dialog Background Color",  "Dialog Buttons Background Color", "QM Playback Bar Color"};
    const std::vector<std::string> themeOrder = {"Custom", "Blue Gradient", "Retro", "Flat", "Current"};
    // Writes run theme by theme: index i belongs to theme i / 9 and item i % 9, e.g. i = 44 gives
    // theme 4, Current, and item 8, QM Playback Bar Color; rfind from 0 tests that the write
    // starts with that head.
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i]);
        const std::string head = "int Appearance|Theme " + themeOrder[i / 9] + " " + itemOrder[i % 9] + "=";
        EXPECT_EQ(writes[i].rfind(head, 0), 0u);
    }
}

// A slot of only spaces or a tab counts as blank and is skipped; a kept slot is written under its
// own number, file 3, not renumbered to file 0.
TEST_F(SaveGroups, MruSkipsBlankSlotsAndKeepsTheSlotNumbers) {
    catalogue.MRU = {};
    catalogue.MRU[3] = "D:\\x.qmn";
    catalogue.MRU[7] = "   ";
    catalogue.MRU[0] = "\t";
    EXPECT_EQ(writesOf(mruGroup(catalogue)), std::vector<std::string>{"text MRU|file 3=D:\\x.qmn"});

    // With every slot empty the group writes nothing at all.
    catalogue.MRU = {};
    EXPECT_TRUE(writesOf(mruGroup(catalogue)).empty());
}

TEST_F(SaveGroups, FilesWritesEveryEntryWithoutGaps) {
    // Files skips nothing: each entry gets its index from 0, and the spaces-only entry is written
    // as empty text.
    catalogue.FileList = {"", "  ", "D:\\b.qmn"};
    EXPECT_EQ(writesOf(filesGroup(catalogue)),
              (std::vector<std::string>{"text Files|file 0=", "text Files|file 1=", "text Files|file 2=D:\\b.qmn"}));
    // An empty list writes no rows.
    catalogue.FileList.clear();
    EXPECT_TRUE(writesOf(filesGroup(catalogue)).empty());
}

// Path-text rows replace a leading My Documents folder with the [My Documents] token; Backup
// Folder's leading space is dropped before the match, since its expected write starts with the
// token. Current File, Update Installer Path and Backup File Pattern are plain texts and keep the
// full folder even though they begin with it.
TEST_F(SaveGroups, PathTextsCarryFolderTokensOtherTextsStayAsHeld) {
    const std::string documents = GetMyDocumentsDir();
    catalogue.BackupFolder = " " + documents + "Backups\\";
    catalogue.ImagesPath = documents + "Images\\";
    catalogue.FileList = {documents + "f.qmn"};
    catalogue.MRU = {};
    catalogue.MRU[2] = documents + "m.qmn";
    catalogue.CurrentFile = documents + "current.qmn";
    catalogue.UpdateInstallerPath = documents + "setup.exe";
    catalogue.BackupFilePattern = documents + "pattern";

    // Finds the first write for exactly that name, the bar and equals sign keeping a name from
    // matching inside a longer one; a missing row yields "(not written)" so the failure shows what
    // was looked for.
    const auto writesNamed = [&](const SaveGroup& group, const std::string& name) {
        for (const std::string& write : writesOf(group))
            if (write.find("|" + name + "=") != std::string::npos) return write;
        return std::string("(not written)");
    };
    EXPECT_EQ(writesNamed(backupGroup(catalogue), "Backup Folder"),
              "text Backup|Backup Folder=[My Documents]\\Backups\\");
    EXPECT_EQ(writesNamed(filePathsGroup(catalogue), "Images Path"),
              "text File Paths|Images Path=[My Documents]\\Images\\");
    EXPECT_EQ(writesNamed(filesGroup(catalogue), "file 0"), "text Files|file 0=[My Documents]\\f.qmn");
    EXPECT_EQ(writesNamed(mruGroup(catalogue), "file 2"), "text MRU|file 2=[My Documents]\\m.qmn");
    EXPECT_EQ(writesNamed(miscellaneousGroup(catalogue), "Current File"),
              "text Miscellaneous|Current File=" + documents + "current.qmn");
    EXPECT_EQ(writesNamed(updatesGroup(catalogue), "Update Installer Path"),
              "text Updates|Update Installer Path=" + documents + "setup.exe");
    EXPECT_EQ(writesNamed(backupGroup(catalogue), "Backup File Pattern"),
              "text Backup|Backup File Pattern=" + documents + "pattern");
}

// Prefix holds at most two characters: "abc" is cut to "ab", and an empty assignment stays empty.
TEST(ShortTextField, KeepsAtMostItsCapacity) {
    TConfigManager catalogue;
    catalogue.Prefix = "abc";
    EXPECT_EQ(catalogue.Prefix.str(), "ab");
    catalogue.Prefix = "";
    EXPECT_EQ(catalogue.Prefix.str(), "");
}

// Each style sets one bit, Bold 1, Underline 2, Italic 4, StrikeOut 8, and a set ORs them: bold
// italic is 1 | 4 = 5, underline strikeout 2 | 8 = 10, all four 15.
TEST(FontStyleNumber, BitsAreBoldUnderlineItalicStrikeout) {
    struct Case {
        const char* name;
        FontStyles style;
        int32_t expected;
    };
    const Case cases[] = {
        {"plain", {}, 0},
        {"bold", {FontStyle::Bold}, 1},
        {"underline", {FontStyle::Underline}, 2},
        {"italic", {FontStyle::Italic}, 4},
        {"strikeout", {FontStyle::StrikeOut}, 8},
        {"bold italic", {FontStyle::Bold, FontStyle::Italic}, 5},
        {"bold underline", {FontStyle::Bold, FontStyle::Underline}, 3},
        {"underline strikeout", {FontStyle::Underline, FontStyle::StrikeOut}, 10},
        {"all", {FontStyle::Bold, FontStyle::Italic, FontStyle::Underline, FontStyle::StrikeOut}, 15},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fontStyleToInt(row.style), row.expected);
    }
}

// A catalogue that fillDistinct never touched: Logs rows write zero, false or empty text, while
// every font defaults to Tahoma, size 8, style 0 and the same colour number.
TEST(NewCatalogue, HoldsInitialValuesAndDefaultFonts) {
    TConfigManager catalogue;
    RecordingBackEnd backEnd;
    backEnd.fill(catalogue);
    writeRows(catalogue, logsGroup(catalogue));
    writeRows(catalogue, fontsGroup(catalogue));
    // Reset before the recorder goes out of scope, for the same reason as in writesOf.
    catalogue.Operations = PrefOperations{};
    EXPECT_EQ(backEnd.calls(), (std::vector<std::string>{"int Logs|Macro log Warning Size=0",
                                                         "flag Logs|Check size of macro logs=0",
                                                         "text Logs|Log Format=",
                                                         "flag Logs|Log Unusual Events=0",
                                                         "flag Logs|Log Debug Events=0",
                                                         "flag Logs|Display Event Notifications=0",
                                                         "int Logs|Event Notification Color=0",
                                                         "int Logs|Tindell Notification Color=0",
                                                         "int Logs|Tindell Notification Background Color=0",
                                                         "flag Logs|Debug Event Notifications=0",
                                                         "text Fonts|Script Font=Tahoma",
                                                         "int Fonts|Script Font Color=-2147483640",
                                                         "int Fonts|Script Font Size=8",
                                                         "int Fonts|Script Font Style=0",
                                                         "text Fonts|Grid Font Name=Tahoma",
                                                         "int Fonts|Grid Font Size=8",
                                                         "int Fonts|Grid Font Color=-2147483640",
                                                         "int Fonts|Grid Font Style=0",
                                                         "text Fonts|Category Font Name=Tahoma",
                                                         "int Fonts|Category Font Size=8",
                                                         "int Fonts|Category Font Color=-2147483640",
                                                         "int Fonts|Category Font Style=0"}));
    EXPECT_FALSE(catalogue.UseMachineSettings);
    // The last MRU slot, 24, starts empty, and so does the file list.
    EXPECT_TRUE(catalogue.MRU[24].empty());
    EXPECT_TRUE(catalogue.FileList.empty());
}

}  // namespace
