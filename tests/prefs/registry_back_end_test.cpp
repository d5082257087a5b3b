// The registry back end through the preference store: the modes, the layered write rule, the
// entries and their failure texts, as one table of cases, each run as a test named after it. Runs
// natively on our registry and under wine on the real one.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "prefs/PrefsLocationRtns.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;
using reg::Root;

// The store opens this key; it lies one level below kProductKey.
const std::string kKey = std::string(kTestCompanyKey) + "\\Quillmark 4\\Settings";
const std::string kProductKey = std::string(kTestCompanyKey) + "\\Quillmark 4";

// Builds the four data bytes low byte first, whatever the host's byte order, so it compares
// directly with stored DWORD data: dword(0xfffffffe) gives fe ff ff ff.
std::string dword(uint32_t n) {
    return std::string{static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                       static_cast<char>((n >> 16) & 0xff), static_cast<char>(n >> 24)};
}
// Text values are stored with their terminating zero, so sz("") is a single zero byte.
std::string sz(const std::string& text) { return text + '\0'; }

// One case's world: a fresh registry, a store, and direct access to both hives.
struct Scene {
    // Declared first, so it is destroyed last, after the store and the recorder.
    TempRegistry registry;
    TConfigBase store;
    // Collects the message boxes the store raises; its texts are the failure texts the cases
    // compare.
    MessageBoxRecorder boxes;

    // The destructor body runs before any member is destroyed, so the store closes while the
    // temporary registry still exists; PrefLocation is global, and resetting it stops one case's
    // plRegistryDirect from reaching the next.
    ~Scene() {
        if (store.isOpen()) store.ClosePref();
        PrefLocation = plRegistry;
    }

    // Writes straight into a hive, bypassing the store, and creates the key if needed; a failed
    // ASSERT here returns only from seed, not from the case.
    void seed(Root root, const std::string& name, uint32_t type, const std::string& data,
              const std::string& key = kKey) {
        reg::Key opened;
        ASSERT_EQ(reg::createKey(reg::Key(root), key, reg::kKeyAllAccess, opened).error, 0u);
        ASSERT_EQ(reg::setValue(opened, name, type, data).error, 0u);
    }

    // Gives nullopt when either the key or the value is missing, so EXPECT_FALSE on the result
    // checks absence.
    std::optional<reg::Value> stored(Root root, const std::string& name, const std::string& key = kKey) {
        reg::Key opened;
        reg::Value value;
        if (!reg::openKey(reg::Key(root), key, reg::kKeyRead, opened).ok()) return std::nullopt;
        if (!reg::queryValue(opened, name, value).ok()) return std::nullopt;
        return value;
    }

    bool keyExists(Root root, const std::string& key = kKey) {
        reg::Key opened;
        return reg::openKey(reg::Key(root), key, reg::kKeyRead, opened).ok();
    }

    // The argument order differs from OpenPref, which takes canCreate before readOnly.
    bool open(cfgDataScope scope, bool readOnly = false, bool canCreate = true, const std::string& key = kKey) {
        return store.OpenPref(scope, key, canCreate, readOnly);
    }

    // The texts come back in the order the boxes were raised.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& box : boxes.boxes()) result.push_back(box.text);
        return result;
    }
};

struct Case {
    const char* name;
    // Runs against a Scene built just for this case.
    std::function<void(Scene&)> run;
};

// A failing case names its scenario (instead of a dump of its bytes).
void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

using Texts = std::vector<std::string>;

// Each entry becomes its own test, named by testName from its description.
const Case kCases[] = {
    {"per-user scope creates the user key and leaves the machine root alone",
     [](Scene& s) {
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefInteger("Settings", "Count", 3);
         EXPECT_FALSE(s.store.MachineWide);
         EXPECT_TRUE(s.keyExists(Root::CurrentUser));
         // Not even the company key exists under the machine root.
         EXPECT_FALSE(s.keyExists(Root::LocalMachine, kTestCompanyKey));
         EXPECT_EQ(s.stored(Root::CurrentUser, "Count")->data, dword(3));
     }},
    {"machine scope with a writable machine root writes there, and the probe leaves no trace",
     [](Scene& s) {
         ASSERT_TRUE(s.open(cfgPerMachine));
         s.store.SetPrefString("Settings", "Name", "machine");
         EXPECT_EQ(s.stored(Root::LocalMachine, "Name")->data, sz("machine"));
         // The probe's value name is absent once the open has finished.
         EXPECT_FALSE(s.stored(Root::LocalMachine, "amdk328wlskdjf"));
         EXPECT_FALSE(s.keyExists(Root::CurrentUser));
     }},
    {"UseMachineSettings sends every scope to the machine",
     [](Scene& s) {
         // Set before the open, because the store applies it at open time.
         s.store.UseMachineSettings = true;
         ASSERT_TRUE(s.open(cfgPerUserNonRoam));
         EXPECT_TRUE(s.store.MachineWide);
         s.store.SetPrefBooleanProc("Settings", "Flag", true);
         EXPECT_TRUE(s.stored(Root::LocalMachine, "Flag"));
         EXPECT_FALSE(s.keyExists(Root::CurrentUser));
     }},
    {"a read-only machine-scope open needs no probe and creates nothing",
     [](Scene& s) {
         // A read-only open of a missing machine key fails without creating anything; this case
         // does not check the boxes.
         EXPECT_FALSE(s.open(cfgPerMachine, true, false));
         EXPECT_FALSE(s.keyExists(Root::LocalMachine, kTestCompanyKey));
     }},
    {"a read-only open of a missing key fails, reports it and creates nothing",
     [](Scene& s) {
         // readOnly wins over canCreate: nothing is created, and the failure raises exactly one
         // box.
         EXPECT_FALSE(s.open(cfgPerUserRoam, true, true));
         EXPECT_EQ(s.boxes.boxes().size(), 1u);
         EXPECT_FALSE(s.keyExists(Root::CurrentUser, kTestCompanyKey));
         EXPECT_FALSE(s.keyExists(Root::LocalMachine, kTestCompanyKey));
     }},
    {"without CanCreate a missing key is not created",
     [](Scene& s) {
         EXPECT_FALSE(s.open(cfgPerUserRoam, false, false));
         EXPECT_FALSE(s.keyExists(Root::CurrentUser, kTestCompanyKey));
     }},
    {"layered: an integer equal to the machine's is not copied until the user departs from it",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Delay", reg::kRegDword, dword(5));
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         // Worked trace: 5 equals the machine's 5, so nothing is written; 6 differs, so the user
         // gets 6; going back to 5 overwrites the user's value with 5 rather than removing it.
         s.store.SetPrefInteger("Settings", "Delay", 5);
         EXPECT_FALSE(s.stored(Root::CurrentUser, "Delay"));
         s.store.SetPrefInteger("Settings", "Delay", 6);
         EXPECT_EQ(s.stored(Root::CurrentUser, "Delay")->data, dword(6));
         s.store.SetPrefInteger("Settings", "Delay", 5);
         EXPECT_EQ(s.stored(Root::CurrentUser, "Delay")->data, dword(5));
         // Layered writes never touch the machine value.
         EXPECT_EQ(s.stored(Root::LocalMachine, "Delay")->data, dword(5));
     }},
    {"layered: texts compare with letter case",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Title", reg::kRegSz, sz("abc"));
         // The machine value is an expandable text, and it still compares as text with the plain
         // string written below.
         s.seed(Root::LocalMachine, "Same", reg::kRegExpandSz, sz("same"));
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefString("Settings", "Title", "Abc");
         s.store.SetPrefString("Settings", "Same", "same");
         EXPECT_EQ(s.stored(Root::CurrentUser, "Title")->data, sz("Abc"));
         EXPECT_FALSE(s.stored(Root::CurrentUser, "Same"));
     }},
    {"layered: ForceUserStrings writes every text to the user",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Same", reg::kRegSz, sz("same"));
         s.store.ForceUserStrings = true;
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefString("Settings", "Same", "same");
         EXPECT_EQ(s.stored(Root::CurrentUser, "Same")->data, sz("same"));
     }},
    {"layered: booleans compare as booleans",
     [](Scene& s) {
         // Any nonzero DWORD counts as true, so writing true over 7 is no departure, while true
         // over 0 is written as 1.
         s.seed(Root::LocalMachine, "On", reg::kRegDword, dword(7));
         s.seed(Root::LocalMachine, "Off", reg::kRegDword, dword(0));
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefBooleanProc("Settings", "On", true);
         s.store.SetPrefBooleanProc("Settings", "Off", true);
         EXPECT_FALSE(s.stored(Root::CurrentUser, "On"));
         EXPECT_EQ(s.stored(Root::CurrentUser, "Off")->data, dword(1));
     }},
    {"layered: binaries compare by size, then byte by byte",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Short", reg::kRegBinary, "ab");
         s.seed(Root::LocalMachine, "Equal", reg::kRegBinary, "abc");
         // Type 11 with the same size as the written bytes but a different last byte.
         s.seed(Root::LocalMachine, "Other", 11, "abd");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefBinaryProc("Settings", "Short", "abc", 3);
         s.store.SetPrefBinaryProc("Settings", "Equal", "abc", 3);
         s.store.SetPrefBinaryProc("Settings", "Other", "abc", 3);
         EXPECT_EQ(s.stored(Root::CurrentUser, "Short")->data, "abc");
         EXPECT_FALSE(s.stored(Root::CurrentUser, "Equal"));
         // The user copy is written as REG_BINARY, not with the machine value's type 11.
         EXPECT_EQ(s.stored(Root::CurrentUser, "Other")->type, reg::kRegBinary);
     }},
    {"layered: a machine value of another type fails the write with the read's text",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Count", reg::kRegSz, sz("5"));
         // A DWORD value whose data is eight bytes long rather than four.
         s.seed(Root::LocalMachine, "Wide", reg::kRegDword, std::string(8, '\0'));
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefInteger("Settings", "Count", 5);
         s.store.SetPrefInteger("Settings", "Wide", 0);
         s.store.SetPrefString("Settings", "Wide", "x");
         // A text stored where an integer is written, and a DWORD where a text is written, both
         // give "Invalid data type"; the eight-byte DWORD gives "Failed to get data".
         EXPECT_EQ(s.texts(), (Texts{"SetPrefInteger: Invalid data type for 'Count'",
                                     "SetPrefInteger: Failed to get data for 'Wide'",
                                     "SetPrefString: Invalid data type for 'Wide'"}));
         EXPECT_FALSE(s.stored(Root::CurrentUser, "Count"));
         // A failed layered write leaves the store open.
         EXPECT_TRUE(s.store.isOpen());
     }},
    {"a write through a read-only open fails with the write's text",
     [](Scene& s) {
         s.seed(Root::CurrentUser, "Existing", reg::kRegDword, dword(1));
         // A read-only open of an existing key succeeds.
         ASSERT_TRUE(s.open(cfgPerUserRoam, true));
         s.store.SetPrefInteger("Settings", "Existing", 2);
         s.store.SetPrefBinaryProc("Settings", "Blob", "x", 1);
         // Both writes fail with "Failed to set data", whether or not the value already exists.
         EXPECT_EQ(s.texts(), (Texts{"SetPrefInteger: Failed to set data for 'Existing'",
                                     "SetPrefBinaryProc: Failed to set data for 'Blob'"}));
         EXPECT_EQ(s.stored(Root::CurrentUser, "Existing")->data, dword(1));
     }},
    {"layered: deleting a value removes the user's and reveals the machine's",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Delay", reg::kRegDword, dword(5));
         s.seed(Root::CurrentUser, "Delay", reg::kRegDword, dword(9));
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         // The user's 9 hides the machine's 5.
         EXPECT_EQ(s.store.Operations.GetInteger("Settings", "Delay", -1), 9);
         EXPECT_TRUE(s.store.DeletePrefValue("Settings", "Delay"));
         EXPECT_EQ(s.store.Operations.GetInteger("Settings", "Delay", -1), 5);
         // With no user value left, the delete reports false and leaves the machine value alone.
         EXPECT_FALSE(s.store.DeletePrefValue("Settings", "Delay"));
         EXPECT_TRUE(s.stored(Root::LocalMachine, "Delay"));
     }},
    {"layered reads: user first, then machine, then the default",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "Text", reg::kRegSz, sz("machine"));
         s.seed(Root::LocalMachine, "Both", reg::kRegSz, sz("machine"));
         s.seed(Root::CurrentUser, "Both", reg::kRegExpandSz, sz("user%x%"));
         s.seed(Root::LocalMachine, "Blob", reg::kRegBinary, "xyz");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         // With an empty section, values are read from the opened key itself.
         const PrefOperations& ops = s.store.Operations;
         EXPECT_EQ(ops.GetString("", "Text", "default"), "machine");
         EXPECT_EQ(ops.GetString("", "Both", "default"), "user%x%");
         EXPECT_EQ(ops.GetString("", "None", "default"), "default");
         // GetBoolean returns the default when neither hive has the value.
         EXPECT_TRUE(ops.GetBoolean("", "None", true));
         char buffer[8] = {};
         // GetBinary returns the number of bytes copied, and -1 when the value is missing.
         EXPECT_EQ(ops.GetBinary("", "Blob", buffer, sizeof buffer), 3);
         EXPECT_EQ(std::string(buffer, 3), "xyz");
         EXPECT_EQ(ops.GetBinary("", "None", buffer, sizeof buffer), -1);
         // A buffer smaller than the stored data, 2 bytes for 3, throws instead of truncating.
         EXPECT_THROW(ops.GetBinary("", "Blob", buffer, 2), std::exception);
     }},
    {"reads cut texts at the first zero and accept any other type as binary",
     [](Scene& s) {
         s.seed(Root::CurrentUser, "Cut", reg::kRegSz, std::string("ab\0cd", 5));
         s.seed(Root::CurrentUser, "Empty", reg::kRegSz, "");
         s.seed(Root::CurrentUser, "Odd", 0x42, "q");
         s.seed(Root::CurrentUser, "Short", reg::kRegDword, "\x07");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         const PrefOperations& ops = s.store.Operations;
         EXPECT_EQ(ops.GetString("", "Cut", ""), "ab");
         // A present but empty text reads as "", not as the default.
         EXPECT_EQ(ops.GetString("", "Empty", "default"), "");
         char buffer[4] = {};
         // An unknown type, here 0x42, reads as binary.
         EXPECT_EQ(ops.GetBinary("", "Odd", buffer, sizeof buffer), 1);
         // A one-byte DWORD still reads as an integer, giving 7.
         EXPECT_EQ(ops.GetInteger("", "Short", 0), 7);
         EXPECT_THROW(ops.GetInteger("", "Cut", 0), std::exception);
         // A DWORD does not count as "any other type", so reading it as binary throws.
         EXPECT_THROW(ops.GetBinary("", "Short", buffer, sizeof buffer), std::exception);
     }},
    {"deleting a key removes its whole tree; a missing key answers false",
     [](Scene& s) {
         s.seed(Root::CurrentUser, "v", reg::kRegDword, dword(1), kKey + "\\Tree\\A\\Deep");
         s.seed(Root::CurrentUser, "v", reg::kRegDword, dword(1), kKey + "\\Tree\\B");
         s.seed(Root::LocalMachine, "v", reg::kRegDword, dword(1), kKey + "\\Tree");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         // Only the user's tree is deleted; the machine's Tree is kept.
         EXPECT_TRUE(s.store.DeletePrefKey("Tree"));
         EXPECT_FALSE(s.keyExists(Root::CurrentUser, kKey + "\\Tree"));
         EXPECT_TRUE(s.keyExists(Root::LocalMachine, kKey + "\\Tree"));
         EXPECT_FALSE(s.store.DeletePrefKey("Tree"));
         // An empty name deletes nothing and reports false, so the store's own key survives.
         EXPECT_FALSE(s.store.DeletePrefKey(""));
         EXPECT_TRUE(s.keyExists(Root::CurrentUser));
     }},
    {"a key with a leading backslash is taken from the root",
     [](Scene& s) {
         s.seed(Root::CurrentUser, "v", reg::kRegDword, dword(1), kProductKey + "\\Other");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         // With a leading backslash the path starts at the root, not below kKey.
         EXPECT_TRUE(s.store.DeletePrefKey("\\" + kProductKey + "\\Other"));
         EXPECT_FALSE(s.keyExists(Root::CurrentUser, kProductKey + "\\Other"));
     }},
    {"booleans are stored as DWORD 1 and 0",
     [](Scene& s) {
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefBooleanProc("Settings", "Yes", true);
         s.store.SetPrefBooleanProc("Settings", "No", false);
         s.store.SetPrefInteger("Settings", "Negative", -2);
         s.store.SetPrefString("Settings", "Text", "");
         const reg::Value yes = *s.stored(Root::CurrentUser, "Yes");
         EXPECT_EQ(yes.type, reg::kRegDword);
         EXPECT_EQ(yes.data, dword(1));
         EXPECT_EQ(s.stored(Root::CurrentUser, "No")->data, dword(0));
         // Negative integers are stored as their 32-bit two's complement: -2 becomes 0xfffffffe.
         EXPECT_EQ(s.stored(Root::CurrentUser, "Negative")->data, dword(0xfffffffe));
         EXPECT_EQ(s.stored(Root::CurrentUser, "Text")->type, reg::kRegSz);
         // An empty string is stored as REG_SZ holding only the terminating zero.
         EXPECT_EQ(s.stored(Root::CurrentUser, "Text")->data, sz(""));
     }},
    {"listing value names opens the subkey, which stays current",
     [](Scene& s) {
         s.seed(Root::CurrentUser, "a", reg::kRegDword, dword(1), kKey + "\\Sub");
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         std::vector<std::string> names{"stale"};
         s.store.Operations.GetValueNames("", "Missing", names);
         // Listing a missing subkey leaves the caller's vector untouched.
         EXPECT_EQ(names, std::vector<std::string>{"stale"});
         s.store.Operations.GetValueNames("", "Sub", names);
         EXPECT_EQ(names, std::vector<std::string>{"a"});
         s.store.SetPrefInteger("Settings", "b", 2);
         // Despite its "Settings" section, the write lands in Sub, because the listing left Sub as
         // the current key.
         EXPECT_TRUE(s.stored(Root::CurrentUser, "b", kKey + "\\Sub"));
     }},
    {"layered listing falls back to the machine when the user has no names",
     [](Scene& s) {
         s.seed(Root::LocalMachine, "m", reg::kRegDword, dword(1), kKey + "\\Sub");
         s.seed(Root::LocalMachine, "m", reg::kRegDword, dword(1), kKey + "\\Mixed");
         s.seed(Root::CurrentUser, "u", reg::kRegDword, dword(1), kKey + "\\Mixed");
         reg::Key emptyUserKey;
         // A user key that exists but holds no values.
         ASSERT_EQ(reg::createKey(reg::Key(Root::CurrentUser), kKey + "\\Sub", reg::kKeyAllAccess, emptyUserKey).error,
                   0u);
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         std::vector<std::string> names{"stale"};
         s.store.Operations.GetValueNames("", "Sub", names);
         // An empty user key falls back to the machine's names.
         EXPECT_EQ(names, std::vector<std::string>{"m"});
         // Reopening resets the current key that the previous listing moved to Sub.
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.Operations.GetValueNames("", "Mixed", names);
         // The user's names replace the machine's rather than merging with them: "m" is not
         // listed.
         EXPECT_EQ(names, std::vector<std::string>{"u"});
     }},
    {"direct location: the user's key, or the machine's for machine scope when allowed",
     [](Scene& s) {
         PrefLocation = plRegistryDirect;
         ASSERT_TRUE(s.open(cfgPerMachine));
         // In direct mode machine scope stays on the user's key unless UseMachineSettings is set.
         EXPECT_FALSE(s.store.MachineWide);
         s.store.SetPrefInteger("", "Direct", 1);
         EXPECT_TRUE(s.stored(Root::CurrentUser, "Direct"));
         s.store.ClosePref();
         s.store.UseMachineSettings = true;
         ASSERT_TRUE(s.open(cfgPerMachine));
         EXPECT_TRUE(s.store.MachineWide);
         s.store.SetPrefInteger("", "Direct", 2);
         EXPECT_EQ(s.stored(Root::LocalMachine, "Direct")->data, dword(2));
         s.store.ClosePref();
         // Even with UseMachineSettings set, per-user scope in direct mode goes to the user's key,
         // unlike the layered mode, where it sends every scope to the machine.
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         s.store.SetPrefInteger("", "Direct", 3);
         EXPECT_EQ(s.stored(Root::CurrentUser, "Direct")->data, dword(3));
     }},
    {"closing frees the handles; a failed open keeps them until the next close",
     [](Scene& s) {
         ASSERT_TRUE(s.open(cfgPerUserRoam));
         EXPECT_TRUE(s.store.Reg && s.store.UserReg);
         s.store.ClosePref();
         EXPECT_FALSE(s.store.Reg || s.store.UserReg);
         // A read-only open of a missing key without canCreate fails, yet the store still reports
         // open and keeps its user handle.
         EXPECT_FALSE(s.open(cfgPerUserRoam, true, false, kKey + "\\Missing"));
         EXPECT_TRUE(s.store.isOpen() && s.store.UserReg);
         s.store.ClosePref();
         EXPECT_FALSE(s.store.Reg || s.store.UserReg);
         // No box is raised here, unlike the read-only open that had canCreate set.
         EXPECT_TRUE(s.boxes.boxes().empty());
     }},
};

// Each case is a test of its own, named after its scenario, in a fresh scene.
class RegistryBackEnd : public testing::TestWithParam<Case> {};

TEST_P(RegistryBackEnd, Case) {
    // A fresh Scene per case gives a new registry, store and recorder each time.
    Scene scene;
    GetParam().run(scene);
}

// The scenario's words joined by underscores: test names may hold only letters, digits and "_".
std::string testName(const testing::TestParamInfo<Case>& info) {
    // Runs of non-word characters become a single underscore, and leading ones none: "layered:
    // booleans compare" gives "layered_booleans_compare".
    std::string name;
    bool gap = false;
    for (const char* c = info.param.name; *c; ++c) {
        const bool wordCharacter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!wordCharacter) {
            gap = true;
            continue;
        }
        // name.empty() stops a leading separator before the first word.
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += *c;
    }
    return name;
}

// Instantiates the suite once per entry of kCases, in table order, with testName supplying each
// name.
INSTANTIATE_TEST_SUITE_P(Scenarios, RegistryBackEnd, testing::ValuesIn(kCases), testName);

}  // namespace
