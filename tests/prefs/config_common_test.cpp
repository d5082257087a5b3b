// The preference store's lifecycle and its failure messages, over a back end of the test's own
// that fills the operation table and records what reaches it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "globals/KnownFolders.h"
#include "platform/files.h"
#include "platform/shell_folders.h"
#include "prefs/ConfigCommon.h"
#include "prefs/PrefsLocationRtns.h"
#include "prefs/RegistryHandle.h"
#include "prefs/StoreError.h"
#include "support/MessageBoxRecorder.h"

namespace {

// Every box the store raises in these tests is expected to carry this same style value, whether it
// reports a closed store, a back-end error or a failed open.
constexpr uint32_t kStoreStyle = 0x10010;

// Fills the table like a back end's open; every call lands in `calls`, and the entry named in
// `failing` raises an error instead.
struct RecordingBackEnd {
    // Each entry is the operation's name, a colon and its detail, in call order; the entry is
    // pushed before the failure check, so a call that throws is still recorded.
    std::vector<std::string> calls;
    // No shown operation has an empty name, so nothing throws until a test names an entry here;
    // the thrown text quotes the call's detail, as in 'Width=1'.
    std::string failing;

    // Replaces the store's whole table; every lambda holds a copy of call, which holds this, so
    // the back end must outlive every use of the filled store, and the tests treat a filled table
    // as an open store.
    void fill(TConfigBase& store) {
        auto call = [this](const std::string& entry, const std::string& detail) {
            calls.push_back(entry + ":" + detail);
            if (entry == failing) throw EStoreError("Failed to set data for '" + detail + "'");
        };
        PrefOperations& ops = store.Operations;
        // Close passes an empty detail, which is why a failing close is expected to show "Failed
        // to set data for ''".
        ops.Close = [=] { call("Close", ""); };
        // The getters hand back the caller's default, so reads only leave a record and never
        // change a value.
        ops.GetInteger = [=](auto&, auto& name, int32_t d) {
            call("GetInteger", name);
            return d;
        };
        // The detail joins name and value, so "SetInteger:Int=-7" proves that the sign and the
        // name arrived unchanged.
        ops.SetInteger = [=](auto&, auto& name, int32_t v) { call("SetInteger", name + "=" + std::to_string(v)); };
        ops.GetString = [=](auto&, auto& name, auto& d) {
            call("GetString", name);
            return d;
        };
        ops.SetString = [=](auto&, auto& name, auto& v) { call("SetString", name + "=" + v); };
        ops.GetBoolean = [=](auto&, auto& name, bool d) {
            call("GetBoolean", name);
            return d;
        };
        ops.SetBoolean = [=](auto&, auto& name, bool v) { call("SetBoolean", name + "=" + (v ? "1" : "0")); };
        ops.GetBinary = [=](auto&, auto& name, void*, int32_t) {
            call("GetBinary", name);
            return -1;
        };
        // Only the size is recorded, not the bytes: "xyz" with size 3 becomes "Bytes=3".
        ops.SetBinary = [=](auto&, auto& name, const void*, int32_t size) {
            call("SetBinary", name + "=" + std::to_string(size));
        };
        ops.GetValueNames = [=](auto&, auto& key, auto&) { call("GetValueNames", key); };
        // Both deletes report true, so the store's delete methods return true unless the entry is
        // the failing one.
        ops.DeleteValue = [=](auto&, auto& name) {
            call("DeleteValue", name);
            return true;
        };
        ops.DeleteKey = [=](auto& key) {
            call("DeleteKey", key);
            return true;
        };
    }
};

// Each test gets a fresh store that starts closed, with an empty table, and its own back end.
class PreferenceStore : public testing::Test {
protected:
    // PrefLocation is a global that several tests set to 9 or plOnUSB; without this reset the
    // value would carry into the next test.
    void TearDown() override { PrefLocation = plRegistry; }

    TConfigBase store;
    RecordingBackEnd backEnd;
};

// One row per write or delete method, with the single box each is expected to show on a closed
// store.
struct WriteCase {
    const char* name;
    std::function<bool(TConfigBase&)> call;  // the delete operations' result, true for writes
    // The box text: the method's name, a colon, then a phrase that names the method again.
    const char* text;
    const char* caption;
};

// A function-local static, so the rows are built once on the first call and shared by every later
// use.
const std::vector<WriteCase>& writeCases() {
    static const std::vector<WriteCase> cases = {
        {"SetPrefInteger",
         [](TConfigBase& s) {
             // The table is empty, so the call cannot dispatch and shows one box; the lambda then
             // reports true, as a write has no result.
             s.SetPrefInteger("S", "N", 5);
             return true;
         },
         "SetPrefInteger: Error writing integer to preferences: SetPrefInteger", "Quillmark.exe Error: SetPrefInteger"},
        {"SetPrefString",
         [](TConfigBase& s) {
             s.SetPrefString("S", "N", "v");
             return true;
         },
         "SetPrefString: Error writing string to preferences: SetPrefString", "Quillmark.exe Error: SetPrefString"},
        {"SetPrefBooleanProc",
         [](TConfigBase& s) {
             s.SetPrefBooleanProc("S", "N", true);
             return true;
         },
         "SetPrefBooleanProc: Error reading boolean from preferences: SetPrefBooleanProc",
         "Quillmark.exe Error: SetPrefBooleanProc"},
        {"SetPrefBinaryProc",
         [](TConfigBase& s) {
             s.SetPrefBinaryProc("S", "N", "ab", 2);
             return true;
         },
         "SetPrefBinaryProc: Error writing binary to preferences: SetPrefBinaryProc",
         "Quillmark.exe Error: SetPrefBinaryProc"},
        {"DeletePrefValue", [](TConfigBase& s) { return s.DeletePrefValue("S", "N"); },
         "DeletePrefValue: Error reading string from preferences: DeletePrefValue",
         "Quillmark.exe Error: DeletePrefValue"},
        {"DeletePrefKey", [](TConfigBase& s) { return s.DeletePrefKey("K"); },
         "DeletePrefKey: Error reading string from preferences: DeletePrefKey", "Quillmark.exe Error: DeletePrefKey"},
    };
    return cases;
}

TEST_F(PreferenceStore, WritesOnAClosedStoreShowTheirNotOpenText) {
    for (const WriteCase& row : writeCases()) {
        SCOPED_TRACE(row.name);
        MessageBoxRecorder boxes;
        // Write rows return true, but their names do not start with "Delete", so the conjunction
        // is false; for "DeletePrefKey" the prefix matches, so the row passes only if the delete
        // returned false.
        EXPECT_FALSE(row.call(store) && std::string(row.name).rfind("Delete", 0) == 0);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, row.text);
        EXPECT_EQ(boxes.boxes()[0].caption, row.caption);
        EXPECT_EQ(boxes.boxes()[0].style, kStoreStyle);
        // Closed-store messages have no owner, while open failures belong to the application
        // window.
        EXPECT_EQ(boxes.boxes()[0].owner, platform::BoxOwner::None);
    }
    // Failed writes open nothing, and neither do failed deletes.
    EXPECT_FALSE(store.isOpen());
}

TEST_F(PreferenceStore, WritesReachTheBackEndUnchanged) {
    backEnd.fill(store);
    MessageBoxRecorder boxes;
    // Negative values and a text with a space both reach the back end as given.
    store.SetPrefInteger("S", "Int", -7);
    store.SetPrefString("S", "Text", "a b");
    store.SetPrefBooleanProc("S", "Flag", true);
    store.SetPrefBinaryProc("S", "Bytes", "xyz", 3);
    EXPECT_TRUE(store.DeletePrefValue("S", "Old"));
    EXPECT_TRUE(store.DeletePrefKey("Sub"));
    // Successful writes and deletes show no box.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(backEnd.calls, (std::vector<std::string>{"SetInteger:Int=-7", "SetString:Text=a b", "SetBoolean:Flag=1",
                                                       "SetBinary:Bytes=3", "DeleteValue:Old", "DeleteKey:Sub"}));
}

TEST_F(PreferenceStore, BackEndErrorsShowAfterThePrefixAndTheStoreStaysOpen) {
    backEnd.fill(store);
    // Only SetInteger throws; every other operation still succeeds.
    backEnd.failing = "SetInteger";
    MessageBoxRecorder boxes;
    store.SetPrefInteger("S", "Width", 1);
    // The first failure does not close the store, so the second write also reaches the back end
    // and shows its own box.
    store.SetPrefInteger("S", "Height", 2);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    // The text is the method's name, ": ", and then the exception's own text, with nothing added.
    EXPECT_EQ(boxes.boxes()[0].text, "SetPrefInteger: Failed to set data for 'Width=1'");
    EXPECT_EQ(boxes.boxes()[1].text, "SetPrefInteger: Failed to set data for 'Height=2'");
    EXPECT_EQ(boxes.boxes()[1].caption, "Quillmark.exe Error: SetPrefInteger");
    EXPECT_TRUE(store.isOpen());

    backEnd.failing = "DeleteKey";
    // A delete whose back end throws shows a box and returns false.
    EXPECT_FALSE(store.DeletePrefKey("Sub"));
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text, "DeletePrefKey: Failed to set data for 'Sub'");
}

TEST_F(PreferenceStore, ClosePrefOnAClosedStore) {
    MessageBoxRecorder boxes;
    store.ClosePref();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // Nothing to close shows the generic text, with the method named twice.
    EXPECT_EQ(boxes.boxes()[0].text, "ClosePref: Error: ClosePref");
    EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe Error: ClosePref");
    EXPECT_EQ(boxes.boxes()[0].style, kStoreStyle);
    EXPECT_EQ(boxes.boxes()[0].owner, platform::BoxOwner::None);

    boxes.clear();
    // A non-empty ErrorContext is appended after a CR LF: "ClosePref: Error: ClosePref" plus
    // "\r\n" plus "while saving Logs".
    store.ErrorContext = "while saving Logs";
    store.ClosePref();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "ClosePref: Error: ClosePref\r\nwhile saving Logs");
}

TEST_F(PreferenceStore, ClosePrefClosesOnceAndEmptiesTheTable) {
    backEnd.fill(store);
    store.ClosePref();
    // The back end's Close runs exactly once, with the empty detail.
    EXPECT_EQ(backEnd.calls, std::vector<std::string>{"Close:"});
    EXPECT_FALSE(store.isOpen());
    // After the close the table's entries are empty std::function objects, which convert to false.
    EXPECT_FALSE(store.Operations.SetInteger);
    EXPECT_FALSE(store.Operations.DeleteKey);
}

TEST_F(PreferenceStore, FailingCloseKeepsTheStoreOpen) {
    backEnd.fill(store);
    backEnd.failing = "Close";
    MessageBoxRecorder boxes;
    store.ClosePref();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The empty Close detail leaves the quotes empty.
    EXPECT_EQ(boxes.boxes()[0].text, "ClosePref: Failed to set data for ''");
    // A close that throws leaves the table in place, so the store still reports open.
    EXPECT_TRUE(store.isOpen());
}

// What waits for the close runs once, after the back end's close, and only when the key is
// really closed; an action that opens a key of its own finds nothing waiting.
TEST_F(PreferenceStore, WhenClosedWaitsForTheClose) {
    MessageBoxRecorder boxes;
    std::vector<std::string> ran;
    // The store is closed, so the action runs at once instead of waiting.
    store.whenClosed([&] { ran.push_back("idle"); });
    EXPECT_EQ(ran, std::vector<std::string>{"idle"}) << "a closed store runs it at once";

    backEnd.fill(store);
    store.whenClosed([&] {
        // The number of calls at the time the action runs: the failed Close plus the successful
        // one, so 2.
        ran.push_back("after close, calls: " + std::to_string(backEnd.calls.size()));
        backEnd.fill(store);
        // The action's own fill and close make the third "Close:" record, and that close finds no
        // action waiting.
        store.ClosePref();
    });
    EXPECT_EQ(ran.size(), 1u) << "nothing runs while the key is open";

    backEnd.failing = "Close";
    // This close throws, so the waiting action must not run.
    store.ClosePref();
    EXPECT_EQ(ran.size(), 1u) << "a close that failed left the key open";
    backEnd.failing.clear();
    store.ClosePref();
    EXPECT_EQ(ran, (std::vector<std::string>{"idle", "after close, calls: 2"}));
    EXPECT_EQ(backEnd.calls, (std::vector<std::string>{"Close:", "Close:", "Close:"}));
    EXPECT_FALSE(store.isOpen());
    // The action's own close succeeds, so it shows nothing.
    EXPECT_EQ(boxes.boxes().size(), 1u) << "only the failed close is shown";
}

TEST_F(PreferenceStore, OpenOverAnOpenStoreClosesFirst) {
    backEnd.fill(store);
    // With location 9 the open cannot open anything, so any call it records comes from closing the
    // old table.
    PrefLocation = 9;  // no back end: the open itself opens nothing
    MessageBoxRecorder boxes;
    // The third argument is false, so the failed open is silent and the box list is left to the
    // close alone.
    EXPECT_FALSE(store.OpenPref(cfgPerUserRoam, "K", false, false));
    EXPECT_EQ(backEnd.calls, std::vector<std::string>{"Close:"});
    EXPECT_TRUE(boxes.boxes().empty());
    // Nothing was dispatched, so nothing stale may stay behind in the table.
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.Operations.SetString);
}

// Location and scope are raw bytes, so values with no name, such as 9 and 7, can be fed to the
// store.
struct OpenFailureCase {
    const char* name;
    uint8_t location;
    uint8_t scope;
    // Compared only as a prefix, because the box text goes on past the key line.
    std::string expectedHead;
};

TEST_F(PreferenceStore, OpenFailureMessage) {
    // A location or scope with no name leaves its line blank after the colon; the key is shown
    // exactly as passed.
    const OpenFailureCase cases[] = {
        {"unknown location", 9, cfgPerUserRoam,
         "OpenPref Error: Unable to open Preferences.\r\n\r\nPrefLocation: \r\ncfgDataScope: cfgPerUserRoam\r\n"
         "Key: Software\\K\r\n\r\n"},
        {"unknown scope", 9, 7,
         "OpenPref Error: Unable to open Preferences.\r\n\r\nPrefLocation: \r\ncfgDataScope: \r\n"
         "Key: Software\\K\r\n\r\n"},
    };
    for (const OpenFailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        PrefLocation = row.location;
        MessageBoxRecorder boxes;
        // A fresh store for each row, so no table or folder is left over from the row before.
        TConfigBase fresh;
        // The third argument is true, so the failure is shown in a box.
        EXPECT_FALSE(fresh.OpenPref(static_cast<cfgDataScope>(row.scope), "Software\\K", true, false));
        // Empties any table the failed open left behind before fresh is destroyed at the end of
        // the iteration.
        fresh.Operations = PrefOperations{};
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text.substr(0, row.expectedHead.size()), row.expectedHead);
        EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe OpenPref Error");
        EXPECT_EQ(boxes.boxes()[0].style, kStoreStyle);
        // Open failures belong to the application window, unlike the write and close messages.
        EXPECT_EQ(boxes.boxes()[0].owner, platform::BoxOwner::ApplicationWindow);
    }
}

TEST_F(PreferenceStore, FailedOpenWithoutCanCreateIsSilent) {
    PrefLocation = 9;
    MessageBoxRecorder boxes;
    EXPECT_FALSE(store.OpenPref(cfgPerUserRoam, "K", false, false));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PreferenceStore, DestroyingAnOpenStoreReleasesButWritesNothing) {
    auto owned = std::make_unique<TConfigBase>();
    backEnd.fill(*owned);
    owned->Reg = std::make_unique<RegistryHandle>();
    owned->UserReg = std::make_unique<RegistryHandle>();
    owned.reset();  // LeakSanitizer reports the handles if they are not released
    // Destroying an open store does not call Close or any other entry in the table.
    EXPECT_TRUE(backEnd.calls.empty());
}

// A plain TEST with no fixture TearDown, so the test restores PrefLocation itself at the end.
TEST(PrefLocationNames, NameOfEachLocation) {
    const std::pair<uint8_t, const char*> cases[] = {
        {plRegistry, "Registry"}, {plFile, "File"}, {plOnUSB, "On USB"}, {plRegistryDirect, ""}, {200, ""}};
    for (const auto& [location, name] : cases) {
        SCOPED_TRACE(name);
        PrefLocation = location;
        EXPECT_EQ(PrefLocationName(), name);
    }
    PrefLocation = plRegistry;
}

TEST_F(PreferenceStore, PathsAreStoredInTheirPortableForm) {
    const std::string program = platform::programPath();
    // At least a drive, a colon and a separator are needed to take the drive.
    ASSERT_GE(program.size(), 3u);
    const std::string drive = program.substr(0, 2);  // "Z:" natively, a wine drive under wine
    // The lower-case drive, such as "z:", shows that the drive is matched regardless of case.
    const std::string lowerDrive = std::string(1, static_cast<char>(tolower(drive[0]))) + ":";
    backEnd.fill(store);
    MessageBoxRecorder boxes;

    PrefLocation = plOnUSB;
    // On USB, a path on the program's drive becomes "[ExeDrive]"; the outer spaces are trimmed but
    // the final backslash is kept, so this one is stored as "[ExeDrive]\Notes\".
    store.SetPrefPath("S", "Folder", "  " + lowerDrive + "\\Notes\\  ");
    store.SetPrefPath("S", "Other", "Q:\\Notes\\x.txt");
    // Under Registry the program's drive stays literal; only the leading tab and the trailing
    // space are trimmed.
    PrefLocation = plRegistry;
    store.SetPrefPath("S", "Plain", "\t" + drive + "\\Notes\\ ");
    // Even under Registry, a path below the application-data folder is stored with
    // "[CSIDL-APPDATA]" in place of that folder.
    store.SetPrefPath("S", "Known", " " + GetSpecialFolderDir(platform::kCsidlAppData) + "App\\x.ini");

    EXPECT_EQ(backEnd.calls,
              (std::vector<std::string>{"SetString:Folder=[ExeDrive]\\Notes\\", "SetString:Other=Q:\\Notes\\x.txt",
                                        "SetString:Plain=" + drive + "\\Notes\\",
                                        "SetString:Known=[CSIDL-APPDATA]App\\x.ini"}));
}

}  // namespace
