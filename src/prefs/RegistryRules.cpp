// The registry back end's rules, shared by the store and qmprefs' comparer.
#include "prefs/RegistryRules.h"

#include "encoding/little_endian.h"
#include "platform/error_codes.h"
#include "prefs/RegistryHandle.h"

namespace reg = platform::registry;

bool wantsMachineStorage(cfgDataScope scope, bool useMachineSettings) {
    // Either flag alone is enough; for example, a per-user scope still wants the machine hive when
    // UseMachineSettings is set.
    return useMachineSettings || scope == cfgPerMachine;
}

uint32_t storedType(PrefWriteKind kind) {
    switch (kind) {
        case PrefWriteKind::integer:
        case PrefWriteKind::boolean: return reg::kRegDword;
        case PrefWriteKind::string: return reg::kRegSz;
        case PrefWriteKind::binary: break;
    }
    return reg::kRegBinary;
}

std::string storedDword(int32_t value) {
    std::string bytes;
    // The value is stored as 4 little-endian bytes of its two's complement, so -1 becomes FF FF FF
    // FF.
    encoding::appendLittleEndian(bytes, static_cast<uint32_t>(value), 4);
    return bytes;
}

std::string storedString(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + 1);
    bytes.append(text);
    // "abc" is stored as 4 bytes, the last of them the null that decodeString cuts at.
    bytes.push_back('\0');
    return bytes;
}

reg::Value storedForm(const PrefWrite& write) {
    switch (write.kind) {
        case PrefWriteKind::integer: return {reg::kRegDword, storedDword(write.integer)};
        // Any nonzero boolean is normalised to 1, the same as WriteBool stores.
        case PrefWriteKind::boolean: return {reg::kRegDword, storedDword(write.integer != 0 ? 1 : 0)};
        case PrefWriteKind::string: return {reg::kRegSz, storedString(write.data)};
        case PrefWriteKind::binary: break;
    }
    return {reg::kRegBinary, std::string(write.data)};
}

bool differsFromMachine(const std::string& name, const PrefWrite& write, const reg::Value& machine) {
    switch (write.kind) {
        case PrefWriteKind::integer: return decodeInteger(name, machine) != write.integer;
        case PrefWriteKind::boolean: return decodeBool(name, machine) != (write.integer != 0);
        case PrefWriteKind::string: return decodeString(name, machine) != write.data;
        case PrefWriteKind::binary: break;
    }
    // Binary values compare byte for byte. A machine text or DWORD raises here, which fails the
    // write.
    return binaryBytes(name, machine) != write.data;
}

bool hiveUnusable(uint32_t error) { return error == platform::kErrorBadDb || error == platform::kErrorRegistryCorrupt; }
