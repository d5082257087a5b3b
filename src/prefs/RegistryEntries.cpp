// The registry back end's table entries over the store's registry handles.
#include "prefs/RegistryEntries.h"

#include "prefs/ConfigCommon.h"
#include "prefs/RegistryHandle.h"
#include "prefs/RegistryRules.h"

namespace {

using RegistryValue = platform::registry::Value;

// Opens the subkey Key of the layer's current key and lists its value names; false, with Names
// untouched, when no such key can be opened. A layer without a current key has no subkeys.
bool listValueNames(RegistryHandle& Layer, const std::string& Key, std::vector<std::string>& Names) {
    // A key with a leading backslash starts at the root, as RegistryHandle::Base reads it, so it
    // needs no current key. A relative key without a current key would otherwise be opened from
    // the root, which is why it is refused here.
    const bool FromRoot = !Key.empty() && Key.front() == '\\';
    if (!FromRoot && !Layer.HasCurrentKey()) return false;
    // On success OpenKey makes the listed subkey the layer's current key, so later reads and
    // writes through this handle work in that subkey.
    if (!Layer.OpenKey(Key, false)) return false;
    Names = Layer.GetValueNames();
    return true;
}

// The value of Name in the first layer that has it.
std::optional<RegistryValue> layered(const TConfigBase& Store, const std::string& Name) {
    // The user layer is read first, so a user value hides the machine's even when the two have
    // different types. A user value that exists but cannot be read raises from ReadValue instead
    // of falling through to the machine layer.
    if (auto Found = Store.UserReg->ReadValue(Name)) return Found;
    return Store.Reg->ReadValue(Name);
}

// The layered write rule over the store's two handles.
bool userTakes(const TConfigBase& Store, const std::string& Name, const PrefWrite& Write) {
    // The machine lookup uses FindValue, so a machine value that cannot be read counts as absent
    // and the write goes to the user layer.
    return userLayerTakes(
        Name, Write, Store.ForceUserStrings, [&] { return Store.Reg->FindValue(Name); },
        [&] { return Store.UserReg->ValueExists(Name); });
}

}  // namespace

// Every entry captures the store by pointer and ignores its section argument. The key is whatever
// the handle has current.
void fillSingleLayerEntries(TConfigBase& Store, bool FreeUserReg) {
    TConfigBase* S = &Store;
    PrefOperations& Ops = Store.Operations;
    Ops.Close = [S, FreeUserReg] {
        S->Reg.reset();
        if (FreeUserReg) S->UserReg.reset();
    };
    Ops.GetInteger = [S](const std::string&, const std::string& Name, int32_t Default) {
        // A missing value, or no current key, gives Default. A value of another type raises from
        // decodeInteger instead of falling back to Default.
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
        // -1 marks a missing value, unlike a present empty binary value, which decodes to 0.
        return Found ? decodeBinary(Name, *Found, Buffer, BufSize) : -1;
    };
    Ops.SetBinary = [S](const std::string&, const std::string& Name, const void* Buffer, int32_t Size) {
        S->Reg->WriteBinaryData(Name, Buffer, Size);
    };
    Ops.GetValueNames = [S](const std::string&, const std::string& Key, std::vector<std::string>& Names) {
        // When the key cannot be opened, Names keeps whatever it held on entry.
        listValueNames(*S->Reg, Key, Names);
    };
    Ops.DeleteValue = [S](const std::string&, const std::string& Name) { return S->Reg->DeleteValue(Name); };
    Ops.DeleteKey = [S](const std::string& Key) { return S->Reg->DeleteKey(Key); };
}

void fillLayeredEntries(TConfigBase& Store) {
    TConfigBase* S = &Store;
    PrefOperations& Ops = Store.Operations;
    Ops.Close = [S] {
        S->Reg.reset();
        S->UserReg.reset();
    };
    Ops.GetInteger = [S](const std::string&, const std::string& Name, int32_t Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeInteger(Name, *Found) : Default;
    };
    Ops.SetInteger = [S](const std::string&, const std::string& Name, int32_t Value) {
        // Example: the machine holds 5 and the user layer has no value. Writing 5 stores nothing,
        // while writing 6 stores 6 in UserReg.
        if (userTakes(*S, Name, {PrefWriteKind::integer, Value, {}})) S->UserReg->WriteInteger(Name, Value);
    };
    Ops.GetString = [S](const std::string&, const std::string& Name, const std::string& Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeString(Name, *Found) : Default;
    };
    Ops.SetString = [S](const std::string&, const std::string& Name, const std::string& Value) {
        // With ForceUserStrings set, every string write lands in UserReg, even one equal to the
        // machine's text.
        if (userTakes(*S, Name, {PrefWriteKind::string, 0, Value})) S->UserReg->WriteString(Name, Value);
    };
    Ops.GetBoolean = [S](const std::string&, const std::string& Name, bool Default) {
        const auto Found = layered(*S, Name);
        return Found ? decodeBool(Name, *Found) : Default;
    };
    Ops.SetBoolean = [S](const std::string&, const std::string& Name, bool Value) {
        // The machine's DWORD is compared as zero or nonzero. For example, a machine value of 7
        // reads as true, so writing true stores nothing.
        if (userTakes(*S, Name, {PrefWriteKind::boolean, Value ? 1 : 0, {}})) S->UserReg->WriteBool(Name, Value);
    };
    Ops.GetBinary = [S](const std::string&, const std::string& Name, void* Buffer, int32_t BufSize) {
        const auto Found = layered(*S, Name);
        return Found ? decodeBinary(Name, *Found, Buffer, BufSize) : -1;
    };
    Ops.SetBinary = [S](const std::string&, const std::string& Name, const void* Buffer, int32_t Size) {
        // A size the write refuses is written regardless, so that the write raises its error.
        const bool Refused = Size < 0 || (Size > 0 && Buffer == nullptr);
        const std::string_view Bytes =
            Refused || Size == 0 ? std::string_view()
                                 : std::string_view(static_cast<const char*>(Buffer), static_cast<size_t>(Size));
        // userTakes runs before Refused is tested, so a machine value of a non-binary type raises
        // from binaryBytes first.
        if (userTakes(*S, Name, {PrefWriteKind::binary, 0, Bytes}) || Refused)
            S->UserReg->WriteBinaryData(Name, Buffer, Size);
    };
    Ops.GetValueNames = [S](const std::string&, const std::string& Key, std::vector<std::string>& Names) {
        listValueNames(*S->UserReg, Key, Names);
        // The two layers are never merged: when the user key lists any names, the machine key's
        // extra names are not added.
        if (Names.empty()) listValueNames(*S->Reg, Key, Names);
    };
    // Deletes touch only the user layer, so a machine value of the same name is what the layered
    // getters read afterwards.
    Ops.DeleteValue = [S](const std::string&, const std::string& Name) { return S->UserReg->DeleteValue(Name); };
    Ops.DeleteKey = [S](const std::string& Key) { return S->UserReg->DeleteKey(Key); };
}
