// The preference store: TConfigBase opens one key of settings in a data scope, writes or deletes
// typed values in it through the table of operations its back end fills, and closes it again.
// Every public operation shows its own failure in a message box; none passes an error on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "globals/ProductNames.h"

class RegistryHandle;
namespace platform {
class IniFile;
}

enum cfgDataScope : uint8_t {
    cfgPerUserRoam = 0,
    cfgPerUserNonRoam = 1,
    cfgPerMachine = 2,
};

// Every setting lives below this key, in the hive the preference store picks for the scope.
inline constexpr char ProductKey[] = "Software\\Velmora Labs\\Quillmark 4";

// The scope's name as the open failure message shows it; empty for any other value.
std::string dataScopeName(cfgDataScope Scope);

// The back end's bound operations. The store counts as open exactly while Close is filled.
struct PrefOperations {
    std::function<void()> Close;
    std::function<int32_t(const std::string& Section, const std::string& Name, int32_t Default)> GetInteger;
    std::function<void(const std::string& Section, const std::string& Name, int32_t Value)> SetInteger;
    std::function<std::string(const std::string& Section, const std::string& Name, const std::string& Default)>
        GetString;
    std::function<void(const std::string& Section, const std::string& Name, const std::string& Value)> SetString;
    std::function<bool(const std::string& Section, const std::string& Name, bool Default)> GetBoolean;
    std::function<void(const std::string& Section, const std::string& Name, bool Value)> SetBoolean;
    std::function<int32_t(const std::string& Section, const std::string& Name, void* Buffer, int32_t BufSize)>
        GetBinary;
    std::function<void(const std::string& Section, const std::string& Name, const void* Buffer, int32_t Size)>
        SetBinary;
    std::function<void(const std::string& Section, const std::string& Key, std::vector<std::string>& Names)>
        GetValueNames;
    std::function<bool(const std::string& Section, const std::string& Name)> DeleteValue;
    std::function<bool(const std::string& Key)> DeleteKey;
};

class TConfigBase {
public:
    TConfigBase();
    // Writes nothing, and closes nothing through the back end; whatever an open left behind
    // (registry handles, the file object) is released with the store.
    virtual ~TConfigBase();
    TConfigBase(const TConfigBase&) = delete;
    TConfigBase& operator=(const TConfigBase&) = delete;

    // Back-end state, in the order the store has always declared it.
    std::unique_ptr<RegistryHandle> Reg;      // the machine layer, or the only layer
    std::unique_ptr<RegistryHandle> UserReg;  // the user layer of the layered registry mode
    std::unique_ptr<platform::IniFile> IniFile;
    std::string IniFolder;  // ends with a backslash
    std::string IniFileName;
    bool MachineWide = false;
    PrefOperations Operations;
    std::string ErrorContext;  // when set, the ClosePref failure message carries it
    bool ForceUserStrings = false;

    // The catalogue's "store everything machine-wide" switch. It lives here because every back
    // end reads it when it opens, and the back ends sit below the catalogue.
    bool UseMachineSettings = false;

    bool isOpen() const { return static_cast<bool>(Operations.Close); }

    bool OpenPref(cfgDataScope Scope, const std::string& Key, bool CanCreate, bool ReadOnly);
    void ClosePref();
    void SetPrefInteger(const std::string& Section, const std::string& Name, int32_t Value);
    void SetPrefString(const std::string& Section, const std::string& Name, const std::string& Value);
    void SetPrefBooleanProc(const std::string& Section, const std::string& Name, bool Value);
    void SetPrefBinaryProc(const std::string& Section, const std::string& Name, const void* Buffer, int32_t Size);
    bool DeletePrefValue(const std::string& Section, const std::string& Name);
    bool DeletePrefKey(const std::string& Key);

    // Writes a folder or file path in its portable form (path tokens, or the program's drive as
    // "[ExeDrive]\" when the settings travel with the program).
    void SetPrefPath(const std::string& Section, const std::string& Name, const std::string& Path);

    // The back ends' opens; each fills the whole table before it touches its storage.
    bool OpenPref_Registry(cfgDataScope Scope, const std::string& Key, bool CanCreate, bool ReadOnly);
    bool OpenPref_RegistryDirect(cfgDataScope Scope, const std::string& Key, bool CanCreate);
    bool OpenPref_File(cfgDataScope Scope);
    bool OpenPref_OnUSB(cfgDataScope Scope);

    // Runs Action at once while no key is open or being opened; otherwise right after the
    // ClosePref that closes the key. A save asked for from inside an open (the event log's
    // failure dialog, which the File open reaches when it cannot create its folder) thus neither
    // opens the store inside its own open nor closes the key under its caller. Actions still
    // waiting when the store is destroyed are dropped.
    void whenClosed(std::function<void()> Action);

private:
    bool Opening = false;  // from the start of OpenPref until its result is known
    std::vector<std::function<void()>> AfterClose;
};

// Path with the running program's drive root replaced by "[ExeDrive]\", ignoring letter case.
std::string ExeDriveToToken(const std::string& Path);
