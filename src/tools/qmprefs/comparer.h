// qmprefs' comparer: what the store would do with one imported value, read from the registry
// without writing anything. It decides through the registry back end's own rules
// (prefs/RegistryRules.h): a machine-scope value goes to the machine's hive when the user may
// write there and to the user's otherwise, and the layered write rule says which layer takes it.
#pragma once

#include <optional>
#include <string>

#include "import/ImportReceiver.h"
#include "platform/registry.h"

enum class Verdict : uint8_t { Create, Change, Same, Delete, Skip, Fail };

struct Assessment {
    Verdict verdict = Verdict::Same;
    std::string hive;                                   // "HKCU" or "HKLM": where the value is (or would be) written
    std::optional<platform::registry::Value> oldValue;  // the value there now
    platform::registry::Value newValue;                 // the value the import writes
    std::string reason;                                 // why a value is skipped or its write fails
};

class PrefsComparer {
public:
    // The comparer weighs writes with the store's own switches (which text goes to the user's
    // layer, whether every scope is stored machine-wide), read at each open and assessment.
    explicit PrefsComparer(const TConfigBase& Store) : store_(Store) {}

    // Opens Key (a path below both roots) for reading in the scope's layers. False, with the
    // registry's error text in hiveError, when a hive cannot be read at all.
    bool openKey(cfgDataScope Scope, const std::string& Key);
    Assessment assess(const ImportValue& Value) const;

    // Whether the last key opened was a machine-scope key that lands in the user's hive.
    bool machineFallBack() const { return fallBack_; }
    const std::string& hiveError() const { return error_; }

private:
    // Opens Path for reading; paths below the product key start from that key, opened once.
    platform::Status openForReading(platform::registry::Root Root, const std::string& Path,
                                    platform::registry::Key& Result);

    // The machine's product key was missing at the last look; only a machine-scope open, after
    // which the store may have made it, looks again.
    const TConfigBase& store_;
    bool machineProductMissing_ = false;
    platform::registry::Key productUser_;
    platform::registry::Key productMachine_;
    platform::registry::Key user_;
    platform::registry::Key machine_;
    bool machineMode_ = false;
    bool fallBack_ = false;
    std::string error_;
};

// The value the store writes for an imported value.
platform::registry::Value storedForm(const ImportValue& Value);

// A registry value as a report shows it: the integer, the quoted string, the hexadecimal bytes
// (at most ShownBytes of them and the count, unless ShownBytes is 0).
std::string displayValue(const platform::registry::Value& Value, size_t ShownBytes);
// The same, appended to Text.
void appendDisplayValue(std::string& Text, const platform::registry::Value& Value, size_t ShownBytes);
// "integer", "string", "binary", or "type N" for the registry's other types.
std::string typeName(uint32_t Type);
// The complaint about a hive that cannot be read at all, for messages.
std::string hiveUnreadableText(platform::registry::Root Root, uint32_t Error);

// Why the rules skip a value.
std::string skipReasonText(const ImportValue& Value);
