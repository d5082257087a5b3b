// POSIX side of the registry: one hive, an SQLite database holding a tree of keys and their typed
// values. The connection and its prepared statements live as long as the object. Its file and
// connection are in registry_hive_file.cpp, its tree in registry_hive.cpp, its write batch in
// registry_batch.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"
#include "platform/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::posix {

// One name of a key path, as given and as compared (ANSI upper case).
struct KeyName {
    std::string name;
    std::string folded;
};

class RegistryHive {
public:
    static constexpr int64_t kRootId = 1;

    // Opens the hive file, creating it and its folder when they are missing and the user may; a
    // new file appears whole, whichever of several processes creating it at once wins.
    // A missing file that cannot be created is an empty hive that cannot be written. A file that
    // is not a hive is never written to: the open fails with kErrorBadDb. A file that is missing
    // or empty while its log (the "-wal" file) holds data fails with kErrorRegistryCorrupt, and
    // both files are left as they are.
    // While another process holds the hive locked, calls wait for it; once the run has spent its
    // allowance (busyAllowanceMs) on a wait that never got the lock, later calls that meet a lock
    // fail with kErrorBusy at once.
    static Status open(const std::string& hostPath, std::unique_ptr<RegistryHive>& result);

    // Copies the log into the file and empties it when nobody else is using the hive, so that the
    // file alone holds the hive; never waits for other processes.
    ~RegistryHive();
    RegistryHive(const RegistryHive&) = delete;
    RegistryHive& operator=(const RegistryHive&) = delete;

    // The busy handler's state (the implementation's own).
    struct BusyAllowance;
    // A file system entry: its device and inode numbers.
    struct FileId {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };

    const std::string& path() const { return path_; }
    // False when the user may not write the file (or create the journal files it needs).
    bool writable() const { return writable_; }
    // True when the file did not exist and could not be created.
    bool absent() const { return db_ == nullptr; }

    // How far a lookup that missed got: the first `names` names of the path lead to key `id`.
    struct Reached {
        size_t names = 0;
        int64_t id = 0;
    };
    // Follows `path` down from the key `start`; a miss tells in `reached` (when given) how far it got.
    Status find(int64_t start, const std::vector<KeyName>& path, int64_t& id, Reached* reached = nullptr);
    // The same, creating missing keys in one transaction. Callers look the path up first and come
    // here only when part of it is missing, so the walk starts at once with the write lock held.
    // Inside a write batch, where no other process can change the hive, it goes on from where
    // the lookup's `reached` says.
    Status create(int64_t start, const std::vector<KeyName>& path, int64_t& id, bool& created, const Reached& reached);
    // kErrorKeyDeleted when the key no longer exists.
    Status checkKey(int64_t id);
    // Deletes a key without subkeys, and its values.
    Status removeKey(int64_t id);
    Status subKeys(int64_t id, std::vector<std::string>& names);

    // The write batch (registry_batch.cpp): one write transaction around every change until
    // endBatch; does nothing for a hive the user may not write. Should SQLite give up the
    // transaction on its own (after a failed write to a full disk, say), every later write of the
    // batch fails and endBatch reports that nothing was committed.
    Status beginBatch();
    Status endBatch(bool commit);

    Status setValue(int64_t key, const KeyName& name, uint32_t type, std::string_view data);
    Status queryValue(int64_t key, std::string_view folded, registry::Value& value);
    Status removeValue(int64_t key, std::string_view folded);
    Status values(int64_t key, std::vector<std::string>& names);

private:
    enum Statement {
        kFindKey,
        kInsertKey,
        kKeyExists,
        kDeleteKey,
        kSubKeys,
        kUpsertValue,
        kQueryValue,
        kDeleteValue,
        kValueNames,
        kBegin,
        kBeginRead,
        kCommit,
        kRollback,
        kStatementCount
    };

    RegistryHive(std::string path, sqlite3* db, bool writable, std::unique_ptr<BusyAllowance> allowance);
    sqlite3_stmt* statement(Statement which);
    Status failure(int rc) const;
    // Runs a statement without results.
    Status step(Statement which);
    Status findChild(int64_t parent, const KeyName& name, int64_t& id);
    // Whether the batch's transaction still holds the hive (and so the key cache may be used); a
    // transaction SQLite gave up empties the cache.
    bool batchHeld();
    // kErrorRegistryIoFailed for a write after the batch's transaction was lost.
    Status batchLost();
    // kErrorRegistryIoFailed when the hive's path no longer leads to the file this connection
    // writes (the file or its folder was deleted, moved or replaced): its writes would reach no
    // one who opens the hive after. One lstat (two for a hive reached through a link), cheap
    // enough for every write.
    Status stillAtPath() const;
    // stillAtPath after a write that committed on its own, outside any transaction of ours.
    Status committedWrite(int rc);
    Status nameList(Statement which, int64_t id, std::vector<std::string>& names);

    std::string path_;
    std::unique_ptr<BusyAllowance> allowance_;  // the busy handler's state; outlives the connection
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    // What the path was when the connection was opened (lstat), and the file it led to (stat).
    FileId pathId_;
    FileId fileId_;
    bool pathIsLink_ = false;
    sqlite3_stmt* statements_[kStatementCount] = {};

    // Child key ids by (parent id, folded name), 0 for a child that is missing. Only a write batch
    // fills and reads it: while its transaction holds the write lock nobody else changes the keys,
    // and this object's own key changes update it (a deletion empties it). It is emptied when the
    // batch ends, so an id never outlives the transaction that saw it.
    struct ChildName {
        int64_t parent;
        std::string folded;
        bool operator==(const ChildName&) const = default;
    };
    struct ChildNameHash {
        size_t operator()(const ChildName& name) const;
    };
    std::unordered_map<ChildName, int64_t, ChildNameHash> children_;
    bool batch_ = false;  // a batch began its transaction here and has not ended
};

}  // namespace platform::posix
