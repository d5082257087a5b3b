// The layered write rule, one table run three ways: the rule itself, qmprefs' comparer (what a
// check predicts) and the store (what an import writes). Any row on which two of them part is a
// check that would promise something other than what the import then does.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/ImportReceiver.h"
#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "prefs/PrefsLocationRtns.h"
#include "prefs/RegistryRules.h"
#include "qmprefs_support.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRegistry.h"
#include "tools/qmprefs/comparer.h"

namespace {

namespace reg = platform::registry;
using reg::Root;

constexpr char kSection[] = "General";
constexpr char kName[] = "Value";
// The section's key below ProductKey. The comparer and the store open it under cfgPerUserRoam, and
// userValue reads it back from HKEY_CURRENT_USER.
const std::string kKey = std::string(ProductKey) + "\\" + kSection;

// Each check maps its own result onto these three. The rule's true becomes UserTakes and its
// exception becomes Fails. A comparer verdict of Fail becomes Fails, and its HKLM hive becomes
// MachineHolds. Any box the store raises counts as Fails.
enum class Outcome { UserTakes, MachineHolds, Fails };

// machine and user are the values seeded in each hive before the write; nullopt means nothing is
// seeded. integer feeds integer and boolean writes, and data feeds string and binary writes.
// expected is the outcome that all three checks must reach.
struct Row {
    const char* name;
    std::optional<reg::Value> machine;
    std::optional<reg::Value> user;
    bool forceUserStrings;
    ImportAction action;
    int32_t integer;
    std::string data;
    Outcome expected;
};

// Builders for seeded values of DWORD and string type, used to fill the rows' machine and user
// fields.
reg::Value dword(uint32_t n) { return {reg::kRegDword, dwordData(n)}; }
reg::Value sz(const std::string& text) { return {reg::kRegSz, stringData(text)}; }

// Maps the row's import action onto the write that the rule and storedForm take. Every action
// other than the three named ones, WriteInteger included, becomes an integer write of row.integer.
PrefWrite writeOf(const Row& row) {
    switch (row.action) {
        case ImportAction::WriteBoolean: return {PrefWriteKind::boolean, row.integer, {}};
        case ImportAction::WriteString: return {PrefWriteKind::string, 0, row.data};
        case ImportAction::WriteBinary: return {PrefWriteKind::binary, 0, row.data};
        default: return {PrefWriteKind::integer, row.integer, {}};
    }
}

// Returns nullopt both when the key is missing and when the value is, so a hive where nothing was
// written reads as absent.
std::optional<reg::Value> userValue() {
    reg::Key key;
    reg::Value value;
    if (!reg::openKey(reg::Key(Root::CurrentUser), kKey, reg::kKeyRead, key).ok()) return std::nullopt;
    if (!reg::queryValue(key, kName, value).ok()) return std::nullopt;
    return value;
}

// Equality on both type and raw bytes, so two values with the same bytes but different types
// differ. The comparer and store checks rely on this when matching against storedForm.
bool operator==(const reg::Value& a, const reg::Value& b) { return a.type == b.type && a.data == b.data; }

// Gives the rule the row's machine value and whether the user has a value, through callbacks,
// without reading the registry. A thrown exception counts as Fails, as with "an integer over a
// machine text".
Outcome ruleOutcome(const Row& row) {
    try {
        return userLayerTakes(
                   kName, writeOf(row), row.forceUserStrings, [&] { return row.machine; },
                   [&] { return row.user.has_value(); })
                   ? Outcome::UserTakes
                   : Outcome::MachineHolds;
    } catch (const std::exception&) {
        return Outcome::Fails;
    }
}

// The comparer assesses the registry exactly as seeded, because the test calls it before
// storeOutcome writes.
Outcome comparerOutcome(const Row& row, const TConfigBase& store) {
    PrefsComparer comparer(store);
    EXPECT_TRUE(comparer.openKey(cfgPerUserRoam, kKey));
    ImportValue value;
    value.section = kSection;
    value.name = kName;
    value.action = row.action;
    value.integer = row.integer;
    value.data = row.data;
    const Assessment assessment = comparer.assess(value);
    if (assessment.verdict == Verdict::Fail) return Outcome::Fails;
    // An HKLM hive means the comparer found the machine's value already enough, so it must also
    // report the verdict Same.
    if (assessment.hive == "HKLM") {
        EXPECT_EQ(assessment.verdict, Verdict::Same);
        return Outcome::MachineHolds;
    }
    // Create when the user has nothing, Same when the user's value already equals the write's
    // stored form, and Change otherwise. For example, "nothing stored" has no user value, so
    // Create is expected.
    const Verdict expected = !row.user                               ? Verdict::Create
                             : *row.user == storedForm(writeOf(row)) ? Verdict::Same
                                                                     : Verdict::Change;
    EXPECT_EQ(assessment.verdict, expected);
    return Outcome::UserTakes;
}

// Writes through the store and tells from the user's hive and the boxes what the write did.
Outcome storeOutcome(const Row& row, TConfigBase& store) {
    // The default answer lets the store go on. Because this recorder is the active hook, a box
    // counts as Fails here instead of failing the test through the program's global hook.
    MessageBoxRecorder boxes;
    PrefLocation = plRegistry;
    EXPECT_TRUE(store.OpenPref(cfgPerUserRoam, kKey, true, false));
    switch (row.action) {
        case ImportAction::WriteBoolean: store.SetPrefBooleanProc(kSection, kName, row.integer != 0); break;
        case ImportAction::WriteString: store.SetPrefString(kSection, kName, row.data); break;
        case ImportAction::WriteBinary:
            store.SetPrefBinaryProc(kSection, kName, row.data.data(), static_cast<int32_t>(row.data.size()));
            break;
        default: store.SetPrefInteger(kSection, kName, row.integer); break;
    }
    // Boxes are counted only after ClosePref, so a box raised while closing also makes the outcome
    // Fails.
    store.ClosePref();
    if (!boxes.boxes().empty()) return Outcome::Fails;
    const std::optional<reg::Value> after = userValue();
    // A user value equal to the write's stored form reads as UserTakes. This also happens when the
    // user already held that equal value, as in "the user's layer has it".
    if (after && *after == storedForm(writeOf(row))) return Outcome::UserTakes;
    // Otherwise the user's hive must still be as seeded, judged by presence only: absent when the
    // row seeded no user value, present when it did.
    EXPECT_EQ(after.has_value(), row.user.has_value());
    return Outcome::MachineHolds;
}

TEST(LayeringRule, RuleComparerAndStoreAgree) {
    const std::string bytes = "abc";
    // The rows pit each action against machine values that are equal, different, of another
    // registry type or malformed. For example, "a shorter machine binary" seeds "ab" against the
    // write "abc", so the bytes differ and the user's layer takes the write.
    const std::vector<Row> rows = {
        {"nothing stored", {}, {}, false, ImportAction::WriteInteger, 5, "", Outcome::UserTakes},
        {"the machine's equal integer", dword(5), {}, false, ImportAction::WriteInteger, 5, "", Outcome::MachineHolds},
        {"the machine's other integer", dword(5), {}, false, ImportAction::WriteInteger, 6, "", Outcome::UserTakes},
        {"the user's layer has it", dword(5), dword(5), false, ImportAction::WriteInteger, 5, "", Outcome::UserTakes},
        {"the user's value of another type", dword(5), sz("x"), false, ImportAction::WriteInteger, 5, "",
         Outcome::UserTakes},
        {"booleans compare as booleans", dword(7), {}, false, ImportAction::WriteBoolean, 1, "", Outcome::MachineHolds},
        {"a false machine boolean", dword(0), {}, false, ImportAction::WriteBoolean, 1, "", Outcome::UserTakes},
        {"the machine's equal text",
         sz("same"),
         {},
         false,
         ImportAction::WriteString,
         0,
         "same",
         Outcome::MachineHolds},
        {"an expandable text reads as text",
         reg::Value{reg::kRegExpandSz, stringData("same")},
         {},
         false,
         ImportAction::WriteString,
         0,
         "same",
         Outcome::MachineHolds},
        {"texts compare with letter case",
         sz("abc"),
         {},
         false,
         ImportAction::WriteString,
         0,
         "Abc",
         Outcome::UserTakes},
        {"ForceUserStrings takes every text",
         sz("same"),
         {},
         true,
         ImportAction::WriteString,
         0,
         "same",
         Outcome::UserTakes},
        {"ForceUserStrings leaves integers alone",
         dword(5),
         {},
         true,
         ImportAction::WriteInteger,
         5,
         "",
         Outcome::MachineHolds},
        {"the machine's equal bytes",
         reg::Value{reg::kRegBinary, bytes},
         {},
         false,
         ImportAction::WriteBinary,
         0,
         bytes,
         Outcome::MachineHolds},
        {"bytes of another registry type",
         reg::Value{11, bytes},
         {},
         false,
         ImportAction::WriteBinary,
         0,
         bytes,
         Outcome::MachineHolds},
        {"a shorter machine binary",
         reg::Value{reg::kRegBinary, "ab"},
         {},
         false,
         ImportAction::WriteBinary,
         0,
         bytes,
         Outcome::UserTakes},
        {"an integer over a machine text", sz("5"), {}, false, ImportAction::WriteInteger, 5, "", Outcome::Fails},
        {"a text over a machine integer", dword(5), {}, false, ImportAction::WriteString, 0, "5", Outcome::Fails},
        {"bytes over a machine integer", dword(5), {}, false, ImportAction::WriteBinary, 0, bytes, Outcome::Fails},
        {"a machine DWORD of six bytes",
         reg::Value{reg::kRegDword, std::string(6, '\0')},
         {},
         false,
         ImportAction::WriteInteger,
         0,
         "",
         Outcome::Fails},
    };
    // Every row gets its own empty registry and store, so no value seeded or written for one row
    // can reach the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        if (row.machine) putValue(Root::LocalMachine, kSection, kName, row.machine->type, row.machine->data);
        if (row.user) putValue(Root::CurrentUser, kSection, kName, row.user->type, row.user->data);
        TConfigBase store;
        // The rule takes ForceUserStrings straight from the row, so the store must carry the same
        // flag for the three checks to be comparable.
        store.ForceUserStrings = row.forceUserStrings;
        EXPECT_EQ(ruleOutcome(row), row.expected);
        // The comparer must run before storeOutcome, which writes through the same store and would
        // change what the comparer sees.
        EXPECT_EQ(comparerOutcome(row, store), row.expected);
        EXPECT_EQ(storeOutcome(row, store), row.expected);
    }
}

}  // namespace
