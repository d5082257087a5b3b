// The registry service: keys below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE holding typed values.
// Windows: advapi32 (the A functions). POSIX: our own registry, one SQLite database per hive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform::registry {

enum class Root : uint32_t {
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// Value types.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;

// Access rights of an open key.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr uint32_t kKeyWow64_64Key = 0x0100;
inline constexpr uint32_t kKeyWow64_32Key = 0x0200;
inline constexpr uint32_t kKeyWow64Res = 0x0300;  // the view bits
inline constexpr uint32_t kDelete = 0x10000;
inline constexpr uint32_t kStandardRightsRead = 0x20000;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;

// Windows' own limits, kept by both sides: a key name of at most 255 characters, a value name
// of at most 16383, a tree at most 512 keys deep.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxKeyDepth = 512;

struct Value {
    uint32_t type = kRegNone;
    std::string data;  // the stored bytes, exactly
};

// An open key, or a root, or nothing. Move-only; the key is closed with its owner, without
// forcing anything to disk (every write is already committed when its call returns).
class Key {
public:
    Key() noexcept;
    explicit Key(Root root);  // the root key itself, always "open"
    ~Key();
    Key(Key&& other) noexcept;
    Key& operator=(Key&& other) noexcept;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool isOpen() const { return state_ != nullptr; }
    void close() noexcept;

    struct State;  // each side of the seam defines it
    State* state() const { return state_.get(); }
    explicit Key(std::unique_ptr<State> state) noexcept;

private:
    std::unique_ptr<State> state_;
};

// Paths are names separated by backslashes, relative to `parent` (which may be a root); an empty
// path names `parent` itself. Names are compared without regard to letter case (ANSI upper
// case) and keep the case they were created with. On failure the out-parameters are untouched.
// Failures: kErrorFileNotFound for a missing key or value, kErrorAccessDenied when the key was
// opened without the right or the user may not write the hive, kErrorKeyDeleted for a key
// deleted since it was opened, kErrorInvalidParameter for a name over the limits, kErrorBadDb
// for a hive file that is not ours, kErrorRegistryCorrupt for a damaged one. POSIX: a write
// (or a batch's commit) whose hive file was deleted, moved or replaced meanwhile, so that its
// path no longer leads to the file written, fails with kErrorRegistryIoFailed (a batch's writes
// are then rolled back).

// Opens an existing key with the given access rights.
Status openKey(const Key& parent, std::string_view path, uint32_t access, Key& result);
// Opens a key, creating it and any missing parents; `created` (when given) tells whether the
// key itself was new.
Status createKey(const Key& parent, std::string_view path, uint32_t access, Key& result, bool* created = nullptr);

// Writes one value; the empty name is the key's default value.
Status setValue(const Key& key, std::string_view name, uint32_t type, std::string_view data);
Status queryValue(const Key& key, std::string_view name, Value& result);
Status deleteValue(const Key& key, std::string_view name);

// Deletes a key that has no subkeys (one with subkeys fails with kErrorAccessDenied).
Status deleteKey(const Key& parent, std::string_view path);

// How deleteKeyTree meets a failure below the key it was asked to delete.
enum class TreeFailures {
    // The first failure ends the deletion and is its result; a key already gone counts as deleted.
    Stop,
    // Every subkey is tried, the last listed first, whatever fails; the result is the deletion of
    // the key itself (a missing key fails with kErrorFileNotFound).
    Ignore,
};
// Deletes `path` below `parent` with all its subkeys and values, deepest first: each key is listed
// through a key opened with `listRights`, and its subkeys are deleted through that key. A tree
// deeper than the registry allows fails with kErrorRegistryCorrupt (with Ignore: that key's
// subkeys are left, and the key itself then fails to go). Written once over the calls above, for
// both sides.
Status deleteKeyTree(const Key& parent, std::string_view path, TreeFailures failures = TreeFailures::Stop,
                     uint32_t listRights = kKeyRead | kDelete);

// Names of the subkeys, sorted without regard to letter case, and of the values (in no promised
// order).
Status subKeyNames(const Key& key, std::vector<std::string>& names);
Status valueNames(const Key& key, std::vector<std::string>& names);

// A write batch: from beginBatch to endBatch every write of this process goes into one transaction
// per hive, which endBatch commits (or rolls back, for `commit` false); other processes see none of
// it before, and a process killed meanwhile leaves the hives as they were. Hives the user may not
// write take no part. Windows: kErrorNotSupported, and nothing begins.
Status beginBatch();
Status endBatch(bool commit);

// Where the hive of `root` is kept, for messages: its file on POSIX, nothing on Windows.
std::string hiveLocation(Root root);

// Puts both hives of this process (and of the programs it starts) in `hostFolder`, exactly as
// QM_REGISTRY_DIR does; empty text returns them to their usual places. Answers false where the
// system has a single registry (Windows), which a caller then has to clean up itself.
bool relocateHives(const std::string& hostFolder);

}  // namespace platform::registry
