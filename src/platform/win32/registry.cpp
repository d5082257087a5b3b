// Windows side of the registry service: advapi32, the A functions.
#include <windows.h>

#include "platform/registry.h"

namespace platform::registry {

// A null state means a closed key. Root keys get a state with owned false, so close leaves the
// predefined handle alone; keys from openKey and createKey are owned and closed with RegCloseKey.
struct Key::State {
    HKEY handle = nullptr;
    bool owned = false;  // the predefined root keys are not ours to close
};

namespace {

Status statusOf(LSTATUS rc) {
    return rc == ERROR_SUCCESS ? Status::success() : Status::failure(static_cast<uint32_t>(rc));
}

// Whether a size fits the DWORD the A functions take; always so on 32-bit Windows.
bool fitsDword(uint64_t size) { return size <= MAXDWORD; }

// A key without state gives a null handle; each caller below checks isOpen before using it.
HKEY handleOf(const Key& key) { return key.state() ? key.state()->handle : nullptr; }

Key ownedKey(HKEY handle) {
    auto state = std::make_unique<Key::State>();
    state->handle = handle;
    state->owned = true;
    return Key(std::move(state));
}

// The A functions take C strings.
std::string cString(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

Key::Key() noexcept = default;
// The state of a root key is borrowed, so owned stays false.
Key::Key(Root root) : state_(std::make_unique<State>()) {
    state_->handle = root == Root::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}
Key::Key(std::unique_ptr<State> state) noexcept : state_(std::move(state)) {}
Key::~Key() { close(); }
Key::Key(Key&& other) noexcept = default;
// Closes the handle this key held before taking the other's state; self-assignment is skipped so a
// key never closes the state it would keep.
Key& Key::operator=(Key&& other) noexcept {
    if (this != &other) {
        close();
        state_ = std::move(other.state_);
    }
    return *this;
}
// Resetting the state leaves the key closed, so a second close, or the destructor after a move,
// does nothing.
void Key::close() noexcept {
    if (state_ && state_->owned) RegCloseKey(state_->handle);
    state_.reset();
}

// result is assigned only on success; on failure it keeps what it held. The assignment closes any
// key result held before.
Status openKey(const Key& parent, std::string_view path, uint32_t access, Key& result) {
    if (!parent.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    HKEY handle = nullptr;
    const LSTATUS rc = RegOpenKeyExA(handleOf(parent), cString(path).c_str(), 0, access, &handle);
    if (rc != ERROR_SUCCESS) return statusOf(rc);
    result = ownedKey(handle);
    return Status::success();
}

// created is optional; when given, it is true only for a key this call made, false for one that
// already existed.
Status createKey(const Key& parent, std::string_view path, uint32_t access, Key& result, bool* created) {
    if (!parent.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    HKEY handle = nullptr;
    DWORD disposition = 0;
    const LSTATUS rc = RegCreateKeyExA(handleOf(parent), cString(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       access, nullptr, &handle, &disposition);
    if (rc != ERROR_SUCCESS) return statusOf(rc);
    result = ownedKey(handle);
    if (created) *created = disposition == REG_CREATED_NEW_KEY;
    return Status::success();
}

// The bytes are stored exactly as given, embedded zeros included; no terminating zero is added
// here.
Status setValue(const Key& key, std::string_view name, uint32_t type, std::string_view data) {
    if (!key.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    if (!fitsDword(data.size())) return Status::failure(ERROR_INVALID_PARAMETER);
    return statusOf(RegSetValueExA(handleOf(key), cString(name).c_str(), 0, type,
                                   reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size())));
}

Status queryValue(const Key& key, std::string_view name, Value& result) {
    if (!key.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    const std::string valueName = cString(name);
    DWORD type = 0;
    DWORD size = 0;
    // This first call only asks for the type and size; no buffer is passed.
    LSTATUS rc = RegQueryValueExA(handleOf(key), valueName.c_str(), nullptr, &type, nullptr, &size);
    std::string data;
    // The value may grow between the two calls; ask again until the buffer is large enough.
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        data.resize(size);
        size = static_cast<DWORD>(data.size());
        rc = RegQueryValueExA(handleOf(key), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                              &size);
        if (rc == ERROR_SUCCESS) {
            data.resize(size);
            result.type = type;
            result.data = std::move(data);
            return Status::success();
        }
        // When the service reports more data without a larger size, the buffer grows to twice plus
        // 16, so 100 bytes become 216 and the next call never repeats the same size.
        if (rc == ERROR_MORE_DATA && size <= data.size()) size = static_cast<DWORD>(data.size() * 2 + 16);
    }
    // Any other result, a missing value included, ends the loop; result is left as it was.
    return statusOf(rc);
}

Status deleteValue(const Key& key, std::string_view name) {
    if (!key.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    return statusOf(RegDeleteValueA(handleOf(key), cString(name).c_str()));
}

Status deleteKey(const Key& parent, std::string_view path) {
    if (!parent.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    return statusOf(RegDeleteKeyA(handleOf(parent), cString(path).c_str()));
}

namespace {

// Collects names from RegEnumKeyExA or RegEnumValueA, index by index, until there are no more.
template <class NameAt>
Status collectNames(const Key& key, size_t longest, NameAt nameAt, std::vector<std::string>& names) {
    // names is replaced only when the enumeration ends without error; a failure part way drops
    // what was found.
    if (!key.isOpen()) return Status::failure(ERROR_INVALID_HANDLE);
    std::vector<std::string> found;
    std::string buffer(longest + 1, '\0');
    for (DWORD index = 0;; ++index) {
        // The length is reset at each index because the call overwrites it with the name's length,
        // which leaves out the terminating zero.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS rc = nameAt(handleOf(key), index, buffer.data(), &length);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return statusOf(rc);
        found.emplace_back(buffer.data(), length);
    }
    names = std::move(found);
    return Status::success();
}

}  // namespace

Status subKeyNames(const Key& key, std::vector<std::string>& names) {
    return collectNames(
        key, MAX_PATH,
        [](HKEY handle, DWORD index, char* name, DWORD* length) {
            return RegEnumKeyExA(handle, index, name, length, nullptr, nullptr, nullptr, nullptr);
        },
        names);
}

Status valueNames(const Key& key, std::vector<std::string>& names) {
    return collectNames(
        key, kMaxValueNameLength,
        [](HKEY handle, DWORD index, char* name, DWORD* length) {
            return RegEnumValueA(handle, index, name, length, nullptr, nullptr, nullptr, nullptr);
        },
        names);
}

// No hive location is known on this side, so the answer is always an empty string.
std::string hiveLocation(Root) { return {}; }

// Relocation is always refused here.
bool relocateHives(const std::string&) { return false; }

// The transacted registry calls are deprecated and wine lacks them, so no batch is offered here.
Status beginBatch() { return Status::failure(ERROR_NOT_SUPPORTED); }
Status endBatch(bool) { return Status::failure(ERROR_NOT_SUPPORTED); }

}  // namespace platform::registry
