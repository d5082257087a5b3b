// The registry back end's table entries over the store's registry handles.
#include "prefs/RegistryEntries.h"

#include <cstring>

#include "prefs/ConfigCommon.h"
#include "prefs/RegistryHandle.h"

namespace {

using RegistryValue = platform::registry::Value;

// Opens the subkey Key of the layer's current key and lists its value names; false, with Names
// untouched, when no such key can be opened. A layer without a current key has no subkeys.
bool listValueNames(TRegistryHandle& Layer, const std::string& Key, std::vector<std::string>& Names) {
    const bool FromRoot = !Key.empty() && Key.front() == '\\';
    if (!FromRoot && !Layer.HasCurrentKey()) return false;
    if (!Layer.OpenKey(Key, false)) return false;
    Names = Layer.GetValueNames();
    return true;
}

// The value of Name in the first layer that has it.
std::optional<RegistryValue> layered(const TConfigBase& Store, const std::string& Name) {
    if (auto Found = Store.UserReg->ReadValue(Name)) return Found;
    return Store.Reg->ReadValue(Name);
}

// The layered write rule: the user layer takes a value it already has, a value the machine layer
// lacks, and a value that differs from the machine's. Differs decodes the machine value, so a
// machine value of another type fails the write with the read's error. The machine layer is asked
// first: where it lacks the value (nearly always) the user layer's answer cannot change the outcome.
template <class DiffersFromMachine>
bool userLayerTakes(const TConfigBase& Store, const std::string& Name, bool IsString, DiffersFromMachine Differs) {
    if (IsString && Store.ForceUserStrings) return true;
    const std::optional<RegistryValue> Machine = Store.Reg->FindValue(Name);
    if (!Machine) return true;
    if (Store.UserReg->ValueExists(Name)) return true;
    return Differs(*Machine);
}

bool sameBytes(const std::string& Stored, const void* Buffer, int32_t Size) {
    return Size >= 0 && Stored.size() == static_cast<size_t>(Size) &&
           (Size == 0 || std::memcmp(Stored.data(), Buffer, Stored.size()) == 0);
}

}  // namespace

void fillSingleLayerEntries(TConfigBase& Store, bool FreeUserReg) {
    TConfigBase* S = &Store;
    TPrefOperations& Ops = Store.Operations;
    Ops.Close = [S, FreeUserReg] {
        S->Reg.reset();
        if (FreeUserReg) S->UserReg.reset();
    };
    Ops.GetInteger = [S](const std::string&, const std::string& Name, int32_t Default) {
        const auto Found = S->Reg->ReadValue(Name);
        return Found ? decodeInteger(Name, *Found) : Default;
    };
    Ops.SetInteger = [S](const std::string&, const std::string& Name, int32_t Value) {
        S->Reg->WriteInteger(Name, Value);
    };
    Ops.GetString = [S](const std::string&, const std::string& Name, const std::string& Default) {
        const auto Found = S->Reg->ReadValue(Name);
        return Found ? decodeString(Name, *Found) : Default;
    };
    Ops.SetString = [S](const std::string&, const std::string& Name, const std::string& Value) {
        S->Reg->WriteString(Name, Value);
    };
    Ops.GetBoolean = [S](const std::string&, const std::string& Name, bool Default) {
        const auto Found = S->Reg->ReadValue(Name);
        return Found ? decodeBool(Name, *Found) : Default;
    };
    Ops.SetBoolean = [S](const std::string&, const std::string& Name, bool Value) { S->Reg->WriteBool(Name, Value); };
    Ops.GetBinary = [S](const std::string&, const std::string& Name, void* Buffer, int32_t BufSize) {
        const auto Found = S->Reg->ReadValue(Name);
        return Found ? decodeBinary(Name, *Found, Buffer, BufSize) : -1;
    };
    Ops.SetBinary = [S](const std::string&, const std::string& Name, const void* Buffer, int32_t Size) {
        S->Reg->WriteBinaryData(Name, Buffer, Size);
    };
    Ops.GetValueNames = [S](const std::string&, const std::string& Key, std::vector<std::string>& Names) {
        listValueNames(*S->Reg, Key, Names);
    };
    Ops.DeleteValue = [S](const std::string&, const std::string& Name) { return S->Reg->DeleteValue(Name); };
    Ops.DeleteKey = [S](const std::string& Key) { return S->Reg->DeleteKey(Key); };
}

void fillLayeredEntries(TConfigBase& Store) {
    TConfigBase* S = &Store;
    TPrefOperations& Ops = Store.Operations;
    Ops.Close = [S] {
        S->Reg.reset();
        S->UserReg.reset();
    };
    Ops.GetInteger = [S](const std::string&, const std::string& Name, int32_t Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeInteger(Name, *Found) : Default;
    };
    Ops.SetInteger = [S](const std::string&, const std::string& Name, int32_t Value) {
        if (userLayerTakes(*S, Name, false,
                           [&](const RegistryValue& Machine) { return decodeInteger(Name, Machine) != Value; }))
            S->UserReg->WriteInteger(Name, Value);
    };
    Ops.GetString = [S](const std::string&, const std::string& Name, const std::string& Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeString(Name, *Found) : Default;
    };
    Ops.SetString = [S](const std::string&, const std::string& Name, const std::string& Value) {
        if (userLayerTakes(*S, Name, true,
                           [&](const RegistryValue& Machine) { return decodeString(Name, Machine) != Value; }))
            S->UserReg->WriteString(Name, Value);
    };
    Ops.GetBoolean = [S](const std::string&, const std::string& Name, bool Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeBool(Name, *Found) : Default;
    };
    Ops.SetBoolean = [S](const std::string&, const std::string& Name, bool Value) {
        if (userLayerTakes(*S, Name, false,
                           [&](const RegistryValue& Machine) { return decodeBool(Name, Machine) != Value; }))
            S->UserReg->WriteBool(Name, Value);
    };
    Ops.GetBinary = [S](const std::string&, const std::string& Name, void* Buffer, int32_t BufSize) {
        const auto Found = layered(*S, Name);
        return Found ? decodeBinary(Name, *Found, Buffer, BufSize) : -1;
    };
    Ops.SetBinary = [S](const std::string&, const std::string& Name, const void* Buffer, int32_t Size) {
        if (userLayerTakes(*S, Name, false, [&](const RegistryValue& Machine) {
                return !sameBytes(binaryBytes(Name, Machine), Buffer, Size);
            }))
            S->UserReg->WriteBinaryData(Name, Buffer, Size);
    };
    Ops.GetValueNames = [S](const std::string&, const std::string& Key, std::vector<std::string>& Names) {
        listValueNames(*S->UserReg, Key, Names);
        if (Names.empty()) listValueNames(*S->Reg, Key, Names);
    };
    Ops.DeleteValue = [S](const std::string&, const std::string& Name) { return S->UserReg->DeleteValue(Name); };
    Ops.DeleteKey = [S](const std::string& Key) { return S->UserReg->DeleteKey(Key); };
}
