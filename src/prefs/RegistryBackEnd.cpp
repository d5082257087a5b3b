// The registry back end's opens: the user's key layered over the machine's, the machine's key
// alone, or one key directly.
#include <memory>

#include "prefs/ConfigCommon.h"
#include "prefs/RegistryEntries.h"
#include "prefs/RegistryHandle.h"

namespace {

// The direct location probes the product key itself, whatever key is being opened.
constexpr char kProductKey[] = "Software\\Velmora Labs\\Quillmark 4";

TRegistryHandle& HandleIn(std::unique_ptr<TRegistryHandle>& Slot, TRegistryRoot Root) {
    if (!Slot) Slot = std::make_unique<TRegistryHandle>();
    Slot->SetRootKey(Root);
    return *Slot;
}

}  // namespace

bool TConfigBase::OpenPref_Registry(cfgDataScope Scope, const std::string& Key, bool CanCreate, bool ReadOnly) {
    MachineWide = UseMachineSettings;
    const bool WantsMachine = MachineWide || Scope == cfgPerMachine;
    // The probe (which may create the machine key) runs only when machine storage is wanted.
    const bool MachineMode = WantsMachine && (ReadOnly || RegKeyWritable(Key, TRegistryRoot::LocalMachine));

    if (MachineMode) {
        TRegistryHandle& Machine = HandleIn(Reg, TRegistryRoot::LocalMachine);
        FillSingleLayerEntries(*this, true);
        return ReadOnly ? Machine.OpenKeyReadOnly(Key) : Machine.OpenKey(Key, CanCreate);
    }

    TRegistryHandle& Machine = HandleIn(Reg, TRegistryRoot::LocalMachine);
    TRegistryHandle& User = HandleIn(UserReg, TRegistryRoot::CurrentUser);
    FillLayeredEntries(*this);
    // A machine key that is missing or unreadable leaves the machine layer empty.
    (void)Machine.OpenKeyReadOnly(Key);
    return ReadOnly ? User.OpenKeyReadOnly(Key) : User.OpenKey(Key, CanCreate);
}

bool TConfigBase::OpenPref_RegistryDirect(cfgDataScope Scope, const std::string& Key, bool CanCreate) {
    MachineWide = UseMachineSettings && RegKeyWritable(kProductKey, TRegistryRoot::LocalMachine);
    FillSingleLayerEntries(*this, false);
    TRegistryHandle& Only =
        HandleIn(Reg, MachineWide && Scope == cfgPerMachine ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser);
    return Only.OpenKey(Key, CanCreate);
}
