// The registry back end's rules as pure functions of what the registry holds: which hive a scope
// wants, whether a layered write lands in the user's layer, the forms the store writes values in,
// and which errors mean that a hive cannot be used at all. The store and qmprefs' comparer both
// decide through these, so that a check predicts exactly what an import does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "prefs/ConfigCommon.h"

// One typed write of the store, as its setter takes it.
enum class PrefWriteKind : uint8_t { integer, boolean, string, binary };
struct PrefWrite {
    PrefWriteKind kind = PrefWriteKind::integer;
    int32_t integer = 0;    // the integer; a boolean is 0 or 1
    std::string_view data;  // the string, or the binary value's bytes
};

// Whether a key of the scope is stored in the machine's hive (when the user may write there).
bool wantsMachineStorage(cfgDataScope scope, bool useMachineSettings);

// The registry type the store writes a kind of value as, and the bytes: a little-endian DWORD, the
// text with its terminating null, the binary bytes as they are.
uint32_t storedType(PrefWriteKind kind);
std::string storedDword(int32_t value);
std::string storedString(std::string_view text);
platform::registry::Value storedForm(const PrefWrite& write);

// Whether the machine's value differs from the write, decoded the way the write's own type reads
// it. A machine value of another type raises the read's EStoreError, which fails the write.
bool differsFromMachine(const std::string& name, const PrefWrite& write, const platform::registry::Value& machine);

// The layered write rule: the user's layer takes every text when forceUserStrings is set, a value
// the machine's layer lacks, a value the user's layer already has, and one that differs from the
// machine's. machineLookup() gives the machine layer's value (nothing when it lacks it or it cannot
// be read) and userLookup() whether the user's layer has the value; the machine is asked first, as
// where it lacks the value (nearly always) the user's answer cannot change the outcome.
template <class MachineValue, class UserHas>
bool userLayerTakes(const std::string& name, const PrefWrite& write, bool forceUserStrings,
                    MachineValue&& machineLookup, UserHas&& userLookup) {
    if (write.kind == PrefWriteKind::string && forceUserStrings) return true;
    const std::optional<platform::registry::Value> machine = machineLookup();
    if (!machine) return true;
    if (userLookup()) return true;
    return differsFromMachine(name, write, *machine);
}

// Whether a registry error means that the hive itself cannot be used (damaged, or no hive at all),
// rather than that a key is missing or closed to the user.
bool hiveUnusable(uint32_t error);
