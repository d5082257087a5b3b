// The initialisation-file back end: where each location puts the file, the texts values are
// stored as and read from, deletions, and the failures the store reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "globals/EventLog.h"
#include "globals/location_guard.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/shell_folders.h"
#include "prefs/ConfigCommon.h"
#include "prefs/FileEntries.h"
#include "prefs/StoreError.h"
#include "prefs/file_backend_folders.h"
#include "settings/ConfigManager.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformConditions.h"

namespace {

// Returns nullopt when the file cannot be opened, so tests can tell a missing file from an empty
// one; reading in binary keeps the CR LF pairs for an exact comparison.
std::optional<std::string> fileText(const std::string& path) {
    std::ifstream file(platform::hostPath(path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, so the text can be written before any open has made them;
// binary mode keeps CR LF as given.
void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(platform::hostPath(path)).parent_path());
    std::ofstream(platform::hostPath(path), std::ios::binary) << text;
}

class FileBackEnd : public testing::Test {
protected:
    // Opens the File location for the roaming user, with the file holding Text when given.
    std::string openRoaming(TConfigBase& store, const std::optional<std::string>& text = std::nullopt) {
        // The roaming File location's file: the product folder under application data, plus
        // "Quillmark.ini".
        const std::string path = folders.productFolder(platform::kCsidlAppData) + "Quillmark.ini";
        // Without text no file is written, so the store's first write is what creates it.
        if (text) writeText(path, *text);
        // EXPECT rather than ASSERT, because an ASSERT cannot stop a helper that returns a value;
        // a failed open is reported and the test goes on.
        EXPECT_TRUE(store.OpenPref(cfgPerUserRoam, "Software\\Velmora Labs\\Quillmark 4\\Logs", true, false));
        return path;
    }

    FileBackEndFolders folders;
    LocationGuard location{plFile};
};

TEST_F(FileBackEnd, EachLocationAndScopeHasItsFolder) {
    struct Row {
        const char* name;
        uint8_t location;
        cfgDataScope scope;
        bool useMachineSettings;
        int csidl;  // 0: beside the program
        // Whether the store reports itself machine-wide: On USB always does, and File only does
        // with machine settings.
        bool machineWide;
    };
    const Row rows[] = {
        {"roaming user", plFile, cfgPerUserRoam, false, platform::kCsidlAppData, false},
        {"user on this machine", plFile, cfgPerUserNonRoam, false, platform::kCsidlLocalAppData, false},
        {"machine scope keeps MachineWide false", plFile, cfgPerMachine, false, platform::kCsidlCommonAppData, false},
        {"machine settings take every scope", plFile, cfgPerUserRoam, true, platform::kCsidlCommonAppData, true},
        {"On USB, user scope", plOnUSB, cfgPerUserRoam, false, 0, true},
        {"On USB, machine scope", plOnUSB, cfgPerMachine, true, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh folders for each row, so every row starts without the file and the folder creation
        // can be seen.
        FileBackEndFolders fresh;
        // The row's location takes the place of the fixture's plFile for this iteration.
        LocationGuard rowLocation(row.location);
        TConfigBase store;
        store.UseMachineSettings = row.useMachineSettings;
        const std::string folder = row.csidl == 0 ? fresh.programFolder() : fresh.productFolder(row.csidl);
        ASSERT_TRUE(store.OpenPref(row.scope, "ignored", true, false));
        EXPECT_EQ(store.IniFolder, folder);
        EXPECT_EQ(store.IniFileName, "Quillmark.ini");
        EXPECT_EQ(store.MachineWide, row.machineWide);
        EXPECT_TRUE(platform::directoryExists(folder)) << "the open creates the folder chain";
        EXPECT_FALSE(platform::fileExists(folder + "Quillmark.ini")) << "only a write creates the file";
        store.SetPrefInteger("Logs", "Count", 1);
        store.ClosePref();
        // A write creates the file with a section header and a key=value line, each ended by CR
        // LF.
        EXPECT_EQ(fileText(folder + "Quillmark.ini"), "[Logs]\r\nCount=1\r\n");
        // The close clears the folder and the file handle but keeps the file name.
        EXPECT_EQ(store.IniFolder, "");
        EXPECT_EQ(store.IniFileName, "Quillmark.ini");
        EXPECT_EQ(store.IniFile, nullptr);
    }
}

TEST_F(FileBackEnd, ScopeWithoutAFolderFailsWithTheTableFilled) {
    MessageBoxRecorder boxes;
    TConfigBase store;
    // Scope 7 has no folder, so the open fails and shows a box.
    EXPECT_FALSE(store.OpenPref(static_cast<cfgDataScope>(7), "Key", true, false));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe OpenPref Error");
    // Even so, the failed open leaves its table filled, so the store reports open without a file.
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.IniFile, nullptr);

    store.SetPrefString("Logs", "Name", "x");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    // A write through that table has no file to reach, so its box starts with "Unable to write
    // to".
    EXPECT_EQ(boxes.boxes()[1].text.rfind("SetPrefString: Unable to write to ", 0), 0u) << boxes.boxes()[1].text;
    store.ClosePref();
    // Closing after the failed open shows no further box.
    EXPECT_EQ(boxes.boxes().size(), 2u) << "closing what the failed open left is silent";
    EXPECT_FALSE(store.isOpen());
}

TEST_F(FileBackEnd, ValuesAreStoredAsText) {
    TConfigBase store;
    const std::string path = openRoaming(store);
    // Three bytes covering the extremes; they are written as two upper-case hex digits each,
    // giving "00ABFF".
    const unsigned char bytes[] = {0, 171, 255};
    store.SetPrefInteger("Logs", "Negative", -5);
    store.SetPrefBooleanProc("Logs", "Yes", true);
    store.SetPrefBooleanProc("Logs", "No", false);
    store.SetPrefBinaryProc("Logs", "Bytes", bytes, 3);
    // Zero bytes store an empty value, not a missing one.
    store.SetPrefBinaryProc("Logs", "Nothing", bytes, 0);
    store.SetPrefString("Logs", "Text", "Friday, July 15");
    // An empty section name writes to a "[Quillmark]" section; it is new, so it follows "[Logs]".
    store.SetPrefString("", "Unnamed", "goes to the product's section");
    store.ClosePref();
    EXPECT_EQ(fileText(path),
              "[Logs]\r\nNegative=-5\r\nYes=1\r\nNo=0\r\nBytes=00ABFF\r\nNothing=\r\nText=Friday, July 15\r\n"
              "[Quillmark]\r\nUnnamed=goes to the product's section\r\n");
}

TEST_F(FileBackEnd, ReadsDecodeTheStoredTexts) {
    TConfigBase store;
    openRoaming(store,
                "[Logs]\r\nhex=0x1F\r\nallbits=0XFFFFFFFF\r\nneg=-5\r\nplus=+7\r\nword=abc\r\nshort=0x\r\n"
                "big=99999999999\r\ntwo=2\r\nzero=0\r\nempty=\r\nbytes=00abFF\r\nodd=ABC\r\n"
                "[Quillmark]\r\nplain=in the product's section\r\n");
    struct IntegerRow {
        const char* name;
        int32_t defaultValue;
        int32_t expected;
    };
    // "0x1F" reads as 31, and "0XFFFFFFFF" wraps to -1; text that does not parse, "0x" with no
    // digits, a value too big for 32 bits, an empty value and a missing name all give the default
    // 7.
    const IntegerRow integers[] = {
        {"hex", 7, 31},  {"allbits", 7, -1}, {"neg", 7, -5},  {"plus", 7, 7},    {"word", 7, 7},
        {"short", 7, 7}, {"big", 7, 7},      {"empty", 7, 7}, {"missing", 7, 7},
    };
    for (const IntegerRow& row : integers) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(store.Operations.GetInteger("Logs", row.name, row.defaultValue), row.expected);
    }
    // Any stored number other than 0 reads as true: "2" gives true.
    EXPECT_TRUE(store.Operations.GetBoolean("Logs", "two", false));
    EXPECT_FALSE(store.Operations.GetBoolean("Logs", "zero", true));
    EXPECT_TRUE(store.Operations.GetBoolean("Logs", "missing", true));
    // A value stored empty reads as "", not as the default, unlike a missing one.
    EXPECT_EQ(store.Operations.GetString("Logs", "empty", "d"), "");
    EXPECT_EQ(store.Operations.GetString("", "plain", "d"), "in the product's section");
    EXPECT_EQ(store.Operations.GetString("Logs", "missing", "d"), "d");

    // Filled with 9s, so the bytes the decode writes can be told from those it leaves alone.
    unsigned char buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Lower- and upper-case hex both decode, and the result is the byte count: "00abFF" gives 3.
    EXPECT_EQ(store.Operations.GetBinary("Logs", "bytes", buffer, sizeof buffer), 3);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 4), (std::vector<unsigned char>{0, 0xAB, 0xFF, 9}));
    // "ABC" has an odd length; only the one whole pair is counted.
    EXPECT_EQ(store.Operations.GetBinary("Logs", "odd", buffer, sizeof buffer), 1);
    EXPECT_EQ(store.Operations.GetBinary("Logs", "missing", buffer, sizeof buffer), 0);
    // An empty value returns 0 without touching the buffer, so a null buffer of size 0 is
    // accepted.
    EXPECT_EQ(store.Operations.GetBinary("Logs", "empty", nullptr, 0), 0);
    store.ClosePref();
}

TEST_F(FileBackEnd, BinaryLargerThanTheBufferOverflows) {
    TConfigBase store;
    openRoaming(store, "[Logs]\r\nten=00112233445566778899\r\n");
    unsigned char buffer[10] = {};
    try {
        // Called directly rather than through the store, so the error reaches the test instead of
        // a box; ten bytes do not fit into 8.
        GetPrefBinary_File(store, "Logs", "ten", buffer, 8);
        ADD_FAILURE() << "no error";
    } catch (const EStoreError& error) {
        EXPECT_STREQ(error.what(), "Buffer overflow: GetPrefBinary_File");
    }
    // A buffer of exactly the decoded length succeeds and returns all 10 bytes.
    EXPECT_EQ(GetPrefBinary_File(store, "Logs", "ten", buffer, 10), 10);
    EXPECT_EQ(buffer[9], 0x99);
    store.ClosePref();
}

TEST_F(FileBackEnd, DeletingAKeyLeavesItsHeader) {
    TConfigBase store;
    const std::string path = openRoaming(store, "[Logs]\r\na=1\r\nb=2\r\n[Other]\r\nc=3\r\n");
    std::vector<std::string> names;
    // Looked up as "logs", the section still lists a and b, in file order.
    store.Operations.GetValueNames("ignored", "logs", names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // Deleting a key removes its values but leaves its header line.
    EXPECT_TRUE(store.DeletePrefKey("Logs"));
    // Deleting a key or value that does not exist still reports true.
    EXPECT_TRUE(store.DeletePrefKey("Missing"));
    EXPECT_TRUE(store.DeletePrefValue("Other", "missing"));
    EXPECT_TRUE(store.DeletePrefValue("Other", "c"));
    store.ClosePref();
    EXPECT_EQ(fileText(path), "[Logs]\r\n[Other]\r\n");
}

TEST_F(FileBackEnd, AWriteThatCannotReachTheFileIsReported) {
    MessageBoxRecorder boxes;
    TConfigBase store;
    const std::string path = openRoaming(store);
    // The folder is removed after the open, so the write cannot create the file.
    std::filesystem::remove_all(platform::hostPath(store.IniFolder));
    store.SetPrefInteger("Logs", "a", 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "SetPrefInteger: Unable to write to " + path);
    EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe Error: SetPrefInteger");
    // The failed write does not close the store.
    EXPECT_TRUE(store.isOpen()) << "the store stays open";
    store.ClosePref();
}

TEST_F(FileBackEnd, AValueThatCannotBeRemovedIsNotReportedRemoved) {
    // Where read-only files stay writable, the deletes would succeed, so the test cannot run.
    if (readOnlyFilesAreWritable()) GTEST_SKIP() << kSkipReadOnlyWritable;
    MessageBoxRecorder boxes;
    TConfigBase store;
    const std::string path = openRoaming(store, "[Logs]\r\na=1\r\n");
    namespace fs = std::filesystem;
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Removes every write permission, so no deletion can change the file.
    fs::permissions(platform::hostPath(path), writable, fs::perm_options::remove);
    // Both deletes return false, and neither shows a box.
    EXPECT_FALSE(store.DeletePrefValue("Logs", "a"));
    EXPECT_FALSE(store.DeletePrefKey("Logs"));
    EXPECT_TRUE(boxes.boxes().empty()) << "deletions show no message of their own";
    // Write permission is restored before the close and before the folders are cleaned up.
    fs::permissions(platform::hostPath(path), writable, fs::perm_options::add);
    store.ClosePref();
    EXPECT_EQ(fileText(path), "[Logs]\r\na=1\r\n");
}

// The folder below the special folder Csidl that the File location cannot create, because a file
// holds the maker folder's place, and logging on into a file below it, which fails too: the
// open's folder creation reaches the event log's failure dialog. Everything is undone afterwards.
class BlockedFolderWithLogging {
public:
    // maker_ drops "Quillmark 4\" and one more character from the product folder, so "...\Velmora
    // Labs\Quillmark 4\" becomes "...\Velmora Labs", without the backslash.
    BlockedFolderWithLogging(const FileBackEndFolders& folders, int csidl)
        : product(folders.productFolder(csidl)),
          maker_(product.substr(0, product.size() - std::string("Quillmark 4\\").size() - 1)),
          savedLogName_(EventLogFileName),
          savedSwitches_(eventLogSwitches) {
        // A file takes the place of the maker's folder, so neither it nor the product folder below
        // it can be created.
        writeText(maker_, "a file where the maker's folder belongs");
        ConfigMgr = std::make_unique<TConfigManager>();
        connectEventLog();
        ConfigMgr->LogUnusualEvents = true;
        // The log file lies below that file too, so logging the folder failure also fails, and the
        // event log shows its dialog.
        EventLogFileName = maker_ + "\\events.log";
    }
    // Drops the manager first, then restores the log settings and removes the blocking file; the
    // error_code overload keeps a failed removal from throwing in a destructor.
    ~BlockedFolderWithLogging() {
        ConfigMgr.reset();
        eventLogSwitches = savedSwitches_;
        EventLogFileName = savedLogName_;
        std::error_code ignored;
        std::filesystem::remove(platform::hostPath(maker_), ignored);
    }
    BlockedFolderWithLogging(const BlockedFolderWithLogging&) = delete;
    BlockedFolderWithLogging& operator=(const BlockedFolderWithLogging&) = delete;

    // Public so that tests can build the expected path of the blocked file.
    const std::string product;

private:
    std::string maker_;
    std::string savedLogName_;
    EventLogSwitches savedSwitches_;
};

// An error raised inside the open is reported with its own text. Here it comes from the event
// log's dialog, which the open reaches with logging on when it cannot create its folder.
TEST_F(FileBackEnd, AnErrorInsideTheOpenIsReportedWithItsText) {
    BlockedFolderWithLogging blocked(folders, platform::kCsidlAppData);
    std::vector<platform::MessageBoxCall> shown;
    // A box whose caption names LogEvent throws, standing for a failing dialog; every other box is
    // kept and answered OK.
    const platform::MessageBoxHook previous = platform::setMessageBoxHook([&](const platform::MessageBoxCall& box) {
        if (box.caption.find("LogEvent") != std::string::npos) throw EStoreError("the log's dialog failed");
        shown.push_back(box);
        return platform::kIdOk;
    });
    TConfigBase store;
    const bool opened = store.OpenPref(cfgPerUserRoam, "Software\\K", true, false);
    // The earlier hook is restored before the close, so no box after this point reaches the
    // throwing lambda.
    platform::setMessageBoxHook(previous);
    store.ClosePref();
    EXPECT_FALSE(opened);
    ASSERT_EQ(shown.size(), 1u);
    // The box ends with the key line, a blank line and the thrown text.
    const std::string tail = "Key: Software\\K\r\n\r\nthe log's dialog failed";
    EXPECT_EQ(shown[0].caption, "Quillmark.exe OpenPref Error");
    ASSERT_GE(shown[0].text.size(), tail.size());
    EXPECT_EQ(shown[0].text.substr(shown[0].text.size() - tail.size()), tail) << shown[0].text;
}

// The same dialog answered Yes switches logging off at once, but saves the Logs group only once
// the key being opened is closed again: the open keeps its key and its table, and the store is
// never opened inside its own open.
TEST_F(FileBackEnd, SwitchingTheLogOffFromInsideAnOpenSavesAfterTheClose) {
    // Only the machine folder is blocked, so the Logs group can still be saved below the roaming
    // application-data folder.
    BlockedFolderWithLogging blocked(folders, platform::kCsidlCommonAppData);
    const std::string logs = folders.productFolder(platform::kCsidlAppData) + "Quillmark.ini";
    // Every box is answered Yes, including the event log's dialog.
    MessageBoxRecorder boxes(platform::kIdYes);

    // The open still succeeds, even though the dialog ran inside it.
    EXPECT_TRUE(ConfigMgr->OpenPref(cfgPerMachine, "Software\\K", true, false));
    EXPECT_TRUE(ConfigMgr->isOpen()) << "the open keeps its table";
    // The Yes answer switched unusual-event logging off at once.
    EXPECT_FALSE(ConfigMgr->LogUnusualEvents);
    EXPECT_FALSE(platform::fileExists(logs)) << "nothing is saved while the key is open";
    // The write fails because the machine folder is blocked, which shows that the manager still
    // holds the key it opened.
    ConfigMgr->SetPrefInteger("Section", "Value", 1);
    ConfigMgr->ClosePref();
    EXPECT_FALSE(ConfigMgr->isOpen());

    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(boxes.boxes()[0].caption.find("LogEvent Error"), std::string::npos) << boxes.boxes()[0].caption;
    EXPECT_EQ(boxes.boxes()[1].text, "SetPrefInteger: Unable to write to " + blocked.product + "Quillmark.ini")
        << "the write reaches the key the caller opened";
    const std::optional<std::string> saved = fileText(logs);
    ASSERT_TRUE(saved.has_value()) << "the Logs group is saved after the close";
    EXPECT_EQ(saved->rfind("[Logs]\r\n", 0), 0u) << *saved;
    // The saved Logs group records both logging switches as off.
    EXPECT_NE(saved->find("\r\nLog Unusual Events=0\r\nLog Debug Events=0\r\n"), std::string::npos) << *saved;
}

// A line break or a bracket in the wrong place would write other entries into the file.
TEST_F(FileBackEnd, TextsThatWouldInjectEntriesAreRefused) {
    const std::string before = "[Logs]\r\na=1\r\n";
    MessageBoxRecorder boxes;
    TConfigBase store;
    const std::string path = openRoaming(store, before);
    // A value with CR LF would add a section and an entry; it is refused.
    store.SetPrefString("Logs", "a", "2\r\n[Other]\r\nb=3");
    // A name containing '=' would move the split between key and value; it is refused.
    store.SetPrefString("Logs", "b=3", "x");
    // A section holding CR LF and '[' would start another section; it is refused.
    store.SetPrefString("Logs\r\n[Other", "b", "x");
    // An integer write is checked the same way, here with a ']' in the section.
    store.SetPrefInteger("Logs]\r\n[Other", "b", 1);
    store.ClosePref();
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[0].text, "SetPrefString: Unable to write to " + path);
    EXPECT_EQ(boxes.boxes()[3].text, "SetPrefInteger: Unable to write to " + path);
    // All four were refused, so the file keeps exactly the text it started with.
    EXPECT_EQ(fileText(path), before);
}

}  // namespace
