// The registry handle wrapper over the platform's registry service.
#include "prefs/RegistryHandle.h"

#include <cstring>

#include "encoding/little_endian.h"
#include "globals/TextRoutines.h"
#include "platform/error_codes.h"
#include "prefs/RegistryRules.h"
#include "prefs/StoreError.h"

namespace reg = platform::registry;

namespace {

constexpr char kSetFailed[] = "Failed to set data for '%s'";
constexpr char kInvalidType[] = "Invalid data type for '%s'";
constexpr char kGetFailed[] = "Failed to get data for '%s'";
// The name of the throwaway DWORD that RegKeyWritable writes and then deletes.
constexpr char kProbeValue[] = "amdk328wlskdjf";

// The read-only opens, in the order they are tried.
constexpr uint32_t kReadOnlyRights[] = {
    reg::kKeyRead, reg::kStandardRightsRead | reg::kKeyQueryValue | reg::kKeyEnumerateSubKeys, reg::kKeyQueryValue};

[[noreturn]] void raise(const char* Format, const std::string& Name) { throw EStoreError(formatted(Format, Name)); }

uint32_t dwordOf(const std::string& Name, const reg::Value& Value) {
    // The type is checked before the length, so a long value of the wrong type reports the invalid
    // type.
    if (Value.type != reg::kRegDword) raise(kInvalidType, Name);
    if (Value.data.size() > 4) raise(kGetFailed, Name);
    // A short DWORD counts its missing high bytes as zero.
    return static_cast<uint32_t>(encoding::littleEndianValue(Value.data));
}

}  // namespace

int32_t decodeInteger(const std::string& Name, const reg::Value& Value) {
    // The cast reinterprets the bits: a stored 0xFFFFFFFF decodes to -1.
    return static_cast<int32_t>(dwordOf(Name, Value));
}

bool decodeBool(const std::string& Name, const reg::Value& Value) { return dwordOf(Name, Value) != 0; }

std::string decodeString(const std::string& Name, const reg::Value& Value) {
    if (Value.type != reg::kRegSz && Value.type != reg::kRegExpandSz) raise(kInvalidType, Name);
    // The text is cut at its first null, so a stored "abc" plus null gives "abc". Data without a
    // null is kept whole, and REG_EXPAND_SZ text comes back unexpanded.
    return Value.data.substr(0, Value.data.find('\0'));
}

const std::string& binaryBytes(const std::string& Name, const reg::Value& Value) {
    // Every type other than these three, REG_BINARY among them, is read as binary.
    switch (Value.type) {
        case reg::kRegSz:
        case reg::kRegExpandSz:
        case reg::kRegDword: raise(kInvalidType, Name);
        default: return Value.data;
    }
}

int32_t decodeBinary(const std::string& Name, const reg::Value& Value, void* Buffer, int32_t BufSize) {
    const std::string& Bytes = binaryBytes(Name, Value);
    // A negative BufSize fails every value, even an empty one. Because memcpy is skipped for an
    // empty value, Buffer is never touched then.
    if (BufSize < 0 || Bytes.size() > static_cast<size_t>(BufSize)) raise(kInvalidType, Name);
    if (!Bytes.empty()) std::memcpy(Buffer, Bytes.data(), Bytes.size());
    return static_cast<int32_t>(Bytes.size());
}

// root_ is declared before rootHandle_, so it already holds CurrentUser here.
RegistryHandle::RegistryHandle() : rootHandle_(root_) {}
RegistryHandle::~RegistryHandle() = default;

void RegistryHandle::SetRootKey(RegistryRoot Root) {
    // Setting the same root keeps the current key open.
    if (Root == root_) return;
    CloseKey();
    root_ = Root;
    rootHandle_ = reg::Key(Root);
}

const reg::Key& RegistryHandle::Base(const std::string& Key, std::string& Relative) const {
    // Example: "\Software\X" yields "Software\X" below the root handle, whatever key is current.
    if (!Key.empty() && Key.front() == '\\') {
        Relative = Key.substr(1);
        return rootHandle_;
    }
    Relative = Key;
    return current_.isOpen() ? current_ : rootHandle_;
}

platform::Status RegistryHandle::open(const std::string& Key, bool CanCreate) {
    std::string Relative;
    const reg::Key& From = Base(Key, Relative);
    reg::Key Opened;
    // An empty Key opens instead of creating, so it reopens the base key itself: the current key,
    // or else the root.
    const platform::Status Result = CanCreate && !Key.empty() ? reg::createKey(From, Relative, access_, Opened)
                                                              : reg::openKey(From, Relative, access_, Opened);
    // A failed open leaves current_ as it was.
    if (Result.ok()) current_ = std::move(Opened);
    return Result;
}

platform::Status RegistryHandle::openReadOnly(const std::string& Key) {
    std::string Relative;
    const reg::Key& From = Base(Key, Relative);
    platform::Status Result;
    for (uint32_t Rights : kReadOnlyRights) {
        // Only the view bits of the previous rights are carried into each attempt.
        const uint32_t Wanted = Rights | (access_ & reg::kKeyWow64Res);
        reg::Key Opened;
        Result = reg::openKey(From, Relative, Wanted, Opened);
        if (Result.ok()) {
            // The handle keeps these read-only rights, so later calls to open() on this handle use
            // them too.
            access_ = Wanted;
            current_ = std::move(Opened);
            break;
        }
        // Lesser rights are for a key the user may not read fully; they cannot find a missing one.
        if (Result.error == platform::kErrorFileNotFound) break;
    }
    return Result;
}

void RegistryHandle::CloseKey() { current_.close(); }

std::optional<reg::Value> RegistryHandle::ReadValue(const std::string& Name) const {
    if (!current_.isOpen()) return std::nullopt;
    reg::Value Value;
    const platform::Status Result = reg::queryValue(current_, Name, Value);
    // Only a missing value means "absent"; every other failure raises.
    if (Result.error == platform::kErrorFileNotFound) return std::nullopt;
    if (!Result.ok()) raise(kGetFailed, Name);
    return Value;
}

std::optional<reg::Value> RegistryHandle::FindValue(const std::string& Name) const {
    reg::Value Value;
    if (!current_.isOpen() || !reg::queryValue(current_, Name, Value).ok()) return std::nullopt;
    return Value;
}

bool RegistryHandle::ValueExists(const std::string& Name) const { return FindValue(Name).has_value(); }

void RegistryHandle::WriteInteger(const std::string& Name, int32_t Value) {
    if (!reg::setValue(current_, Name, storedType(PrefWriteKind::integer), storedDword(Value)).ok())
        raise(kSetFailed, Name);
}

void RegistryHandle::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void RegistryHandle::WriteString(const std::string& Name, const std::string& Value) {
    if (!reg::setValue(current_, Name, storedType(PrefWriteKind::string), storedString(Value)).ok())
        raise(kSetFailed, Name);
}

void RegistryHandle::WriteBinaryData(const std::string& Name, const void* Buffer, int32_t Size) {
    if (Size < 0 || (Size > 0 && Buffer == nullptr)) raise(kSetFailed, Name);
    // A size of 0 uses "", so the view is never built from a null pointer.
    const std::string_view Data(Size > 0 ? static_cast<const char*>(Buffer) : "", static_cast<size_t>(Size));
    if (!reg::setValue(current_, Name, storedType(PrefWriteKind::binary), Data).ok()) raise(kSetFailed, Name);
}

bool RegistryHandle::DeleteValue(const std::string& Name) { return reg::deleteValue(current_, Name).ok(); }

bool RegistryHandle::DeleteKey(const std::string& Key) {
    std::string Relative;
    const reg::Key& From = Base(Key, Relative);
    // An empty or all-backslash path is refused, so the base key itself is never deleted.
    if (Relative.find_first_not_of('\\') == std::string::npos) return false;
    const uint32_t ListRights = reg::kKeyEnumerateSubKeys | (access_ & reg::kKeyWow64Res);
    return reg::deleteKeyTree(From, Relative, reg::TreeFailures::Ignore, ListRights).ok();
}

std::vector<std::string> RegistryHandle::GetValueNames() const {
    std::vector<std::string> Names;
    // A listing that fails partway is discarded rather than returned in part.
    if (current_.isOpen() && !reg::valueNames(current_, Names).ok()) Names.clear();
    return Names;
}

bool RegKeyWritable(const std::string& Key, RegistryRoot Root) {
    const reg::Key RootKey(Root);
    // The same path rule as the handle's: a leading backslash starts at the root.
    const std::string Path = !Key.empty() && Key.front() == '\\' ? Key.substr(1) : Key;
    reg::Key Opened;
    if (reg::openKey(RootKey, Path, reg::kKeyAllAccess, Opened).ok()) {
        // The probe's deletion result is ignored; only the write decides whether the key is
        // writable.
        if (!reg::setValue(Opened, kProbeValue, reg::kRegDword, storedDword(0)).ok()) return false;
        (void)reg::deleteValue(Opened, kProbeValue);
        return true;
    }
    reg::Key Created;
    // A key created here is left behind, and Created closes it at the end of scope.
    return reg::createKey(RootKey, Path, reg::kKeyAllAccess, Created).ok();
}
