// The registry handle wrapper: a root key, access rights and the current key, with the typed
// reads and writes the registry back end stores values with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

using RegistryRoot = platform::registry::Root;

class RegistryHandle {
public:
    // HKEY_CURRENT_USER, KEY_ALL_ACCESS, no current key.
    RegistryHandle();
    ~RegistryHandle();
    RegistryHandle(const RegistryHandle&) = delete;
    RegistryHandle& operator=(const RegistryHandle&) = delete;

    RegistryRoot RootKey() const { return root_; }
    // Changing the root closes the current key.
    void SetRootKey(RegistryRoot Root);

    bool HasCurrentKey() const { return current_.isOpen(); }

    // A Key starting with a backslash is taken from the root; any other from the current key when
    // there is one, else from the root. A successful open makes the key current (closing the old
    // one); a failed open leaves everything as it was and answers the registry's error number
    // (kErrorFileNotFound for a missing key, kErrorBadDb or kErrorRegistryCorrupt for a hive that
    // cannot be used at all).
    //
    // With CanCreate and a non-empty Key: opens the key or creates it with its missing parents;
    // otherwise opens an existing key. The handle's access rights apply.
    [[nodiscard]] platform::Status open(const std::string& Key, bool CanCreate);
    // Tries KEY_READ, then STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, then
    // KEY_QUERY_VALUE, each with the view bits of the handle's rights; the first that succeeds
    // becomes the handle's rights. Never creates a key. A failure answers the last attempt's error.
    [[nodiscard]] platform::Status openReadOnly(const std::string& Key);
    // The same two opens answering only whether the key is open, for callers to whom a key that
    // cannot be opened is simply absent.
    bool OpenKey(const std::string& Key, bool CanCreate) { return open(Key, CanCreate).ok(); }
    bool OpenKeyReadOnly(const std::string& Key) { return openReadOnly(Key).ok(); }
    // Closes the current key; every write is already in the registry.
    void CloseKey();

    // Value access in the current key. A value that exists but cannot be read raises EStoreError
    // with "Failed to get data for '%s'"; the writes raise "Failed to set data for '%s'".
    bool ValueExists(const std::string& Name) const;
    // The stored value, or nothing when Name is absent (or there is no current key).
    std::optional<platform::registry::Value> ReadValue(const std::string& Name) const;
    // The same, with nothing also for a value that cannot be read; never raises.
    std::optional<platform::registry::Value> FindValue(const std::string& Name) const;

    void WriteInteger(const std::string& Name, int32_t Value);
    void WriteBool(const std::string& Name, bool Value);
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteBinaryData(const std::string& Name, const void* Buffer, int32_t Size);

    // True when the value was deleted.
    bool DeleteValue(const std::string& Name);
    // Deletes Key with all its subkeys, the last listed first; true when Key itself was deleted.
    // Failures below it are not reported and do not stop the others. An empty Key names no subkey
    // and deletes nothing.
    bool DeleteKey(const std::string& Key);

    // The value names in the current key; empty when there is none or it cannot be listed.
    std::vector<std::string> GetValueNames() const;

private:
    // The key a path starts from, and the path below it.
    const platform::registry::Key& Base(const std::string& Key, std::string& Relative) const;

    RegistryRoot root_ = RegistryRoot::CurrentUser;
    platform::registry::Key rootHandle_;
    uint32_t access_ = platform::registry::kKeyAllAccess;
    platform::registry::Key current_;
};

// The typed decoding of a value already fetched. A value of another type (or a binary value
// larger than BufSize) raises EStoreError with "Invalid data type for '%s'", a DWORD longer than 4
// bytes "Failed to get data for '%s'".
int32_t decodeInteger(const std::string& Name, const platform::registry::Value& Value);
bool decodeBool(const std::string& Name, const platform::registry::Value& Value);
std::string decodeString(const std::string& Name, const platform::registry::Value& Value);
// Checks that the value may be read as binary data, then gives its bytes.
const std::string& binaryBytes(const std::string& Name, const platform::registry::Value& Value);
// Copies the bytes of a binary value into Buffer and returns their count.
int32_t decodeBinary(const std::string& Name, const platform::registry::Value& Value, void* Buffer, int32_t BufSize);

// Whether the current user can write values in Key under Root: opens Key with KEY_ALL_ACCESS and
// writes and deletes a probe value, or, when Key cannot be opened, creates it (leaving it behind).
// Never raises; any failure answers false.
bool RegKeyWritable(const std::string& Key, RegistryRoot Root);
