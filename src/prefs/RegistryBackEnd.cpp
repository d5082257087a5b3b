// The registry back end's opens: the user's key layered over the machine's, the machine's key
// alone, or one key directly.
#include <memory>

#include "globals/TextRoutines.h"
#include "prefs/ConfigCommon.h"
#include "prefs/RegistryEntries.h"
#include "prefs/RegistryHandle.h"
#include "prefs/RegistryRules.h"
#include "prefs/StoreError.h"

namespace {

constexpr char kHiveUnreadable[] = "The registry hive %s is damaged or is not a registry hive (error %u).";

// The back end's answer to one open of a layer: whether the key is open. A hive that cannot be
// used at all raises the store's error, naming the hive, instead of passing for a missing key.
bool opened(const RegistryHandle& Handle, platform::Status Result) {
    if (Result.ok()) return true;
    const uint32_t Error = Result.error;
    if (!hiveUnusable(Error)) return false;
    std::string Location = platform::registry::hiveLocation(Handle.RootKey());
    Location = Location.empty() ? std::string(Handle.RootKey() == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE"
                                                                                             : "HKEY_CURRENT_USER")
                                : "\"" + Location + "\"";
    // The number first: a location may hold any characters, "%u" among them.
    throw EStoreError(formatted(formatted(kHiveUnreadable, std::to_string(Error), "%u"), Location));
}

RegistryHandle& handleIn(std::unique_ptr<RegistryHandle>& Slot, RegistryRoot Root) {
    if (!Slot) Slot = std::make_unique<RegistryHandle>();
    Slot->SetRootKey(Root);
    return *Slot;
}

}  // namespace

bool TConfigBase::OpenPref_Registry(cfgDataScope Scope, const std::string& Key, bool CanCreate, bool ReadOnly) {
    MachineWide = UseMachineSettings;
    const bool WantsMachine = wantsMachineStorage(Scope, MachineWide);
    // The probe (which may create the machine key) runs only when machine storage is wanted.
    const bool MachineMode = WantsMachine && (ReadOnly || RegKeyWritable(Key, RegistryRoot::LocalMachine));

    if (MachineMode) {
        RegistryHandle& Machine = handleIn(Reg, RegistryRoot::LocalMachine);
        fillSingleLayerEntries(*this, true);
        return opened(Machine, ReadOnly ? Machine.openReadOnly(Key) : Machine.open(Key, CanCreate));
    }

    RegistryHandle& Machine = handleIn(Reg, RegistryRoot::LocalMachine);
    RegistryHandle& User = handleIn(UserReg, RegistryRoot::CurrentUser);
    fillLayeredEntries(*this);
    // A machine key that is missing leaves the machine layer empty; a machine hive that cannot be
    // used is reported like the user's.
    (void)opened(Machine, Machine.openReadOnly(Key));
    return opened(User, ReadOnly ? User.openReadOnly(Key) : User.open(Key, CanCreate));
}

bool TConfigBase::OpenPref_RegistryDirect(cfgDataScope Scope, const std::string& Key, bool CanCreate) {
    // The probe is the product key itself, whatever key is being opened.
    MachineWide = UseMachineSettings && RegKeyWritable(ProductKey, RegistryRoot::LocalMachine);
    fillSingleLayerEntries(*this, false);
    RegistryHandle& Only =
        handleIn(Reg, MachineWide && Scope == cfgPerMachine ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser);
    return opened(Only, Only.open(Key, CanCreate));
}
