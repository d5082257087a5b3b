// POSIX side of the registry service: keys and access rights over the two SQLite hives, whose
// connections stay open for the life of the process.
#include "platform/registry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/error_codes.h"
#include "platform/posix/registry_hive.h"
#include "platform/posix/registry_location.h"

namespace platform::registry {

using posix::KeyName;
using posix::RegistryHive;

// What a handle stands for: a default or closed Key has no State, and resolve then reports an
// invalid handle. Key(Root) builds a State with no hive, the root id, every right and depth 0.
// makeKey gives an opened key its parent's hive, the id of its row, the rights the caller asked
// for and its depth.
struct Key::State {
    Root root = Root::CurrentUser;
    std::shared_ptr<RegistryHive> hive;  // none for a root key, whose hive is looked up per call
    int64_t id = RegistryHive::kRootId;
    uint32_t access = kKeyAllAccess;
    // The number of key names between the root and this key; splitPath counts it toward
    // kMaxKeyDepth.
    size_t depth = 0;
};

namespace {

// Rights that change a key, its values or its security.
constexpr uint32_t kWriteRights = kKeySetValue | kKeyCreateSubKey | 0x0020u /* create link */ |
                                  0x00010000u /* delete */ | 0x00040000u /* write DAC */ |
                                  0x00080000u /* write owner */ | 0x40000000u /* generic write */ |
                                  0x10000000u /* generic all */;

// The hives in use: the same connection serves every key of a hive until the hive's file moves.
std::shared_ptr<RegistryHive>& cachedHive(Root root) {
    // Slot 1 holds LocalMachine and slot 0 CurrentUser; relocateHives empties both.
    static std::shared_ptr<RegistryHive> hives[2];
    return hives[root == Root::LocalMachine ? 1 : 0];
}

// Reopens when nothing is cached, when the file path for the root has changed, or when the hive
// had no file. If open fails, the cached hive and result stay as they were.
Status hiveOf(Root root, std::shared_ptr<RegistryHive>& result) {
    const std::string file = posix::hiveFilePath(root);
    std::shared_ptr<RegistryHive>& cached = cachedHive(root);
    // A hive that had no file is looked for again: someone may have created it since.
    if (!cached || cached->path() != file || cached->absent()) {
        std::unique_ptr<RegistryHive> opened;
        if (Status status = RegistryHive::open(file, opened); !status.ok()) return status;
        cached = std::move(opened);
    }
    result = cached;
    return Status::success();
}

}  // namespace

// The hive this process uses for the root, for the write batch (registry_batch.cpp).
Status cachedHiveOf(Root root, std::shared_ptr<RegistryHive>& result) { return hiveOf(root, result); }

namespace {

// What a key handle stands for at the moment of a call.
struct Target {
    std::shared_ptr<RegistryHive> hive;
    int64_t id = RegistryHive::kRootId;
    uint32_t access = 0;
    size_t depth = 0;
    Root root = Root::CurrentUser;
};

// Copies the handle's state for one call; a null state gives kErrorInvalidHandle.
Status resolve(const Key& key, Target& target) {
    const Key::State* state = key.state();
    if (!state) return Status::failure(kErrorInvalidHandle);
    target.id = state->id;
    target.access = state->access;
    target.depth = state->depth;
    target.root = state->root;
    // Only root keys look up the cache. A key opened under a parent keeps the hive it was opened
    // on, so it stays on that connection after the cache is replaced.
    if (state->hive) {
        target.hive = state->hive;
        return Status::success();
    }
    return hiveOf(state->root, target.hive);
}

// A name as the A functions see it: a C string.
std::string_view cName(std::string_view name) { return name.substr(0, name.find('\0')); }

// Pairs the name as given, which is what gets stored, with its ANSI upper-cased form, which is
// what lookups compare, so names match without regard to case.
KeyName keyName(std::string_view name) {
    KeyName result{std::string(name), {}};
    result.folded = ansiUpperCase(result.name);
    return result;
}

// Splits a path on backslashes; doubled, leading and trailing backslashes add no names.
Status splitPath(std::string_view path, size_t depth, std::vector<KeyName>& names) {
    // Keeps the text before the first NUL. For example, "\Software\\Foo\" gives the names Software
    // and Foo. The reserve is an upper bound: the number of backslashes plus one.
    path = cName(path);
    names.reserve(names.size() + static_cast<size_t>(std::count(path.begin(), path.end(), '\\')) + 1);
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (end - start > kMaxKeyNameLength) return Status::failure(kErrorInvalidParameter);
            names.push_back(keyName(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    // The limit counts the parent's depth too, so a long path under a deep key fails even when the
    // path alone would fit.
    if (depth + names.size() > kMaxKeyDepth) return Status::failure(kErrorInvalidParameter);
    return Status::success();
}

// Every bit of needed must have been granted. For example, a key opened with only kKeyQueryValue
// fails a kKeySetValue check with kErrorAccessDenied.
Status checkRights(const Target& target, uint32_t needed) {
    return (target.access & needed) == needed ? Status::success() : Status::failure(kErrorAccessDenied);
}

// The new key takes the hive that resolve found. A key opened under a root key is therefore pinned
// to the hive that was cached at that moment.
Key makeKey(const Target& parent, int64_t id, uint32_t access, size_t depth) {
    auto state = std::make_unique<Key::State>();
    state->root = parent.root;
    state->hive = parent.hive;
    state->id = id;
    state->access = access;
    state->depth = depth;
    return Key(std::move(state));
}

Status openOrCreate(const Key& parent, std::string_view path, uint32_t access, Key& result, bool create,
                    bool* created) {
    Target target;
    if (Status status = resolve(parent, target); !status.ok()) return status;
    std::vector<KeyName> names;
    if (Status status = splitPath(path, target.depth, names); !status.ok()) return status;

    int64_t id = 0;
    bool made = false;
    posix::RegistryHive::Reached reached;
    // On a miss, find records how many names it walked and the last key it reached; create
    // continues from there.
    Status status = target.hive->find(target.id, names, id, &reached);
    // Only a missing key leads to creation; a deleted parent or an I/O error passes through. The
    // create right is checked only when something must be made, so createKey on an existing key
    // needs no kKeyCreateSubKey.
    if (create && status.error == kErrorFileNotFound) {
        if (Status rights = checkRights(target, kKeyCreateSubKey); !rights.ok()) return rights;
        status = target.hive->create(target.id, names, id, made, reached);
    }
    if (!status.ok()) return status;
    // Checked after the lookup, so a missing key reports not found before a read-only hive refuses
    // write rights.
    if ((access & kWriteRights) != 0 && !target.hive->writable()) return Status::failure(kErrorAccessDenied);

    result = makeKey(target, id, access, target.depth + names.size());
    // made stays false when only opening, or when the last name already existed.
    if (created) *created = made;
    return Status::success();
}

}  // namespace

Key::Key() noexcept = default;
Key::Key(Root root) : state_(std::make_unique<State>()) { state_->root = root; }
Key::Key(std::unique_ptr<State> state) noexcept : state_(std::move(state)) {}
Key::~Key() = default;
Key::Key(Key&& other) noexcept = default;
Key& Key::operator=(Key&& other) noexcept = default;
// Calls on a closed key fail with kErrorInvalidHandle.
void Key::close() noexcept { state_.reset(); }

Status openKey(const Key& parent, std::string_view path, uint32_t access, Key& result) {
    return openOrCreate(parent, path, access, result, false, nullptr);
}

Status createKey(const Key& parent, std::string_view path, uint32_t access, Key& result, bool* created) {
    return openOrCreate(parent, path, access, result, true, created);
}

Status setValue(const Key& key, std::string_view name, uint32_t type, std::string_view data) {
    Target target;
    if (Status status = resolve(key, target); !status.ok()) return status;
    name = cName(name);
    // The length is checked before the rights, so an overlong name reports kErrorInvalidParameter
    // even on a key without kKeySetValue.
    if (name.size() > kMaxValueNameLength) return Status::failure(kErrorInvalidParameter);
    if (Status status = checkRights(target, kKeySetValue); !status.ok()) return status;
    return target.hive->setValue(target.id, keyName(name), type, data);
}

Status queryValue(const Key& key, std::string_view name, Value& result) {
    Target target;
    if (Status status = resolve(key, target); !status.ok()) return status;
    if (Status status = checkRights(target, kKeyQueryValue); !status.ok()) return status;
    // Only the folded name is passed, so lookup ignores case; the stored spelling plays no part.
    return target.hive->queryValue(target.id, ansiUpperCase(std::string(cName(name))), result);
}

Status deleteValue(const Key& key, std::string_view name) {
    Target target;
    if (Status status = resolve(key, target); !status.ok()) return status;
    if (Status status = checkRights(target, kKeySetValue); !status.ok()) return status;
    return target.hive->removeValue(target.id, ansiUpperCase(std::string(cName(name))));
}

// No rights of the parent are checked here. An empty path names the parent itself, and removeKey
// refuses the root id and any hive that isn't writable.
Status deleteKey(const Key& parent, std::string_view path) {
    Target target;
    if (Status status = resolve(parent, target); !status.ok()) return status;
    std::vector<KeyName> names;
    if (Status status = splitPath(path, target.depth, names); !status.ok()) return status;
    int64_t id = 0;
    if (Status status = target.hive->find(target.id, names, id); !status.ok()) return status;
    return target.hive->removeKey(id);
}

Status subKeyNames(const Key& key, std::vector<std::string>& names) {
    Target target;
    if (Status status = resolve(key, target); !status.ok()) return status;
    if (Status status = checkRights(target, kKeyEnumerateSubKeys); !status.ok()) return status;
    return target.hive->subKeys(target.id, names);
}

Status valueNames(const Key& key, std::vector<std::string>& names) {
    Target target;
    if (Status status = resolve(key, target); !status.ok()) return status;
    if (Status status = checkRights(target, kKeyQueryValue); !status.ok()) return status;
    return target.hive->values(target.id, names);
}

std::string hiveLocation(Root root) { return posix::hiveFilePath(root); }

// An empty folder unsets the variable. Emptying the cache makes the next hiveOf reopen at the new
// location. Keys opened earlier keep their old connections. The result is always true.
bool relocateHives(const std::string& hostFolder) {
    if (hostFolder.empty())
        ::unsetenv(posix::kRegistryDirVariable);
    else
        ::setenv(posix::kRegistryDirVariable, hostFolder.c_str(), 1);
    cachedHive(Root::CurrentUser).reset();
    cachedHive(Root::LocalMachine).reset();
    return true;
}

}  // namespace platform::registry
