// POSIX side of the registry: a hive's tree of keys and their typed values, over the tables the
// hive file is made with (registry_hive_file.cpp). Keys are found by their folded names, one
// level at a time; a write batch keeps the keys it has found.
#include "platform/posix/registry_hive.h"

#include <algorithm>
#include <utility>

#include "platform/error_codes.h"
#include "platform/posix/sqlite_statement.h"

namespace platform::posix {
namespace {

// Indexed by RegistryHive::Statement.
constexpr const char* kStatementTexts[] = {
    "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2",
    "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)",
    "SELECT 1 FROM keys WHERE id = ?1",
    "DELETE FROM keys WHERE id = ?1",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded",
    ("INSERT INTO vals(key, folded, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
     "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"),
    // One step tells a missing value (a row of NULLs) from a deleted key (no row).
    "SELECT v.type, v.data FROM keys k LEFT JOIN vals v ON v.key = k.id AND v.folded = ?2 WHERE k.id = ?1",
    "DELETE FROM vals WHERE key = ?1 AND folded = ?2",
    "SELECT name FROM vals WHERE key = ?1 ORDER BY folded",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
};

}  // namespace

// Prepared on first use and kept for the connection's life. If preparing fails, the slot stays
// null, and callers turn sqlite3_errcode into the failure.
sqlite3_stmt* RegistryHive::statement(Statement which) {
    if (!statements_[which])
        sqlite3_prepare_v3(db_, kStatementTexts[which], -1, SQLITE_PREPARE_PERSISTENT, &statements_[which], nullptr);
    return statements_[which];
}

// A foreign-key refusal means a row the write refers to is gone, so it reports a deleted key. A
// code that maps to success still becomes kErrorRegistryIoFailed, so a failure never reads as
// success.
Status RegistryHive::failure(int rc) const {
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::failure(kErrorKeyDeleted);
    const uint32_t error = windowsErrorFromSqlite(rc);
    return error == kErrorSuccess ? Status::failure(kErrorRegistryIoFailed) : Status::failure(error);
}

// Mixes the parent id, multiplied by a large odd constant, into the name's hash, so the same name
// under different parents tends to land in different buckets.
size_t RegistryHive::ChildNameHash::operator()(const ChildName& name) const {
    return std::hash<std::string_view>()(name.folded) ^ static_cast<size_t>(name.parent * 0x9E3779B97F4A7C15ll);
}

// True only while a batch is open and SQLite still holds its transaction. If SQLite ended the
// transaction on its own, the cached ids may belong to rolled-back rows, so they are dropped.
// batch_ stays set so that batchLost reports the loss.
bool RegistryHive::batchHeld() {
    if (!batch_) return false;
    if (!sqlite3_get_autocommit(db_)) return true;
    children_.clear();
    return false;
}

// With the batch's transaction gone, a write would commit on its own, outside the batch; it is
// refused instead.
Status RegistryHive::batchLost() {
    return batch_ && sqlite3_get_autocommit(db_) ? Status::failure(kErrorRegistryIoFailed) : Status::success();
}

// In autocommit mode the write is already committed, so the file is checked to be still at its
// path. Inside a transaction, that check happens before the commit, in create or endBatch.
Status RegistryHive::committedWrite(int rc) {
    if (rc != SQLITE_DONE) return failure(rc);
    return sqlite3_get_autocommit(db_) ? stillAtPath() : Status::success();
}

// Inside a batch, (parent, folded) maps to an id, with 0 recording a miss, so repeated lookups
// skip SQL. A cached miss stays valid because the batch's IMMEDIATE transaction keeps other
// writers out, and create replaces it with the new id.
Status RegistryHive::findChild(int64_t parent, const KeyName& name, int64_t& id) {
    const bool cached = batchHeld();
    ChildName child;
    if (cached) {
        child = ChildName{parent, name.folded};
        if (const auto known = children_.find(child); known != children_.end()) {
            if (known->second == 0) return Status::failure(kErrorFileNotFound);
            id = known->second;
            return Status::success();
        }
    }
    sqlite3_stmt* find = statement(kFindKey);
    if (!find) return failure(sqlite3_errcode(db_));
    StatementUse use(find);
    const int rc = use.bind(1, parent).bind(2, name.folded).step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failure(rc);
    // 0 stands for no row, both in the result and in the cache.
    const int64_t found = rc == SQLITE_ROW ? use.integer(0) : 0;
    if (cached) children_.emplace(std::move(child), found);
    if (found == 0) return Status::failure(kErrorFileNotFound);
    id = found;
    return Status::success();
}

// Runs a statement that takes no parameters; used for the walk's begin and commit.
Status RegistryHive::step(Statement which) {
    sqlite3_stmt* prepared = statement(which);
    if (!prepared) return failure(sqlite3_errcode(db_));
    const int rc = StatementUse(prepared).step();
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? Status::success() : failure(rc);
}

// A hive with no file has no rows: only an empty path succeeds, and it returns start unchecked.
// With a file, an empty path just confirms that start still exists.
Status RegistryHive::find(int64_t start, const std::vector<KeyName>& path, int64_t& id, Reached* reached) {
    if (absent()) {
        if (!path.empty()) return Status::failure(kErrorFileNotFound);
        id = start;
        return Status::success();
    }
    if (path.empty()) {
        Status status = checkKey(start);
        if (status.ok()) id = start;
        return status;
    }
    // One read transaction for the whole walk: the locks are taken once, and every step sees the
    // same state of the hive.
    const bool ownTransaction = path.size() > 1 && sqlite3_get_autocommit(db_);
    if (ownTransaction)
        if (Status status = step(kBeginRead); !status.ok()) return status;
    int64_t current = start;
    size_t names = 0;
    Status status = Status::success();
    for (const KeyName& name : path) {
        if (status = findChild(current, name, current); !status.ok()) break;
        ++names;
    }
    // reached holds the names found before the miss and the last key found. For example, with
    // A\B\C where A and B exist, it is {2, id of B}.
    if (reached && status.error == kErrorFileNotFound) *reached = Reached{names, current};
    // A miss right below a key that is gone is reported as such.
    if (status.error == kErrorFileNotFound && current == start && start != kRootId)
        if (Status gone = checkKey(start); !gone.ok()) status = gone;
    // A read transaction changes nothing, so the commit's result is ignored.
    if (ownTransaction) (void)step(kCommit);
    if (status.ok()) id = current;
    return status;
}

Status RegistryHive::create(int64_t start, const std::vector<KeyName>& path, int64_t& id, bool& created,
                            const Reached& reached) {
    if (!writable_) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;

    sqlite3_stmt* insert = statement(kInsertKey);
    sqlite3_stmt* begin = statement(kBegin);
    if (!insert || !begin || !statement(kCommit) || !statement(kRollback)) return failure(sqlite3_errcode(db_));
    // Inside a write batch (registry_batch.cpp) the batch's transaction holds the new keys.
    const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
    int rc = SQLITE_DONE;
    if (ownTransaction) rc = StatementUse(begin).step();
    if (rc != SQLITE_DONE) return failure(rc);

    // Another process may have created part of the path since the caller's lookup, unless the
    // batch's transaction has kept every other writer out since then.
    const size_t known = ownTransaction ? 0 : std::min(reached.names, path.size());
    int64_t current = known > 0 ? reached.id : start;
    bool madeLast = false;
    // Starting over first confirms that the parent still exists.
    Status status = known > 0 ? Status::success() : checkKey(current);
    for (auto name = path.begin() + static_cast<std::ptrdiff_t>(known); name != path.end(); ++name) {
        if (!status.ok()) break;
        status = findChild(current, *name, current);
        // created reports only the last name. If C already existed, it is false even when A or B
        // was just made.
        madeLast = status.error == kErrorFileNotFound;
        if (!madeLast) continue;
        rc = StatementUse(insert).bind(1, current).bind(2, name->name).bind(3, name->folded).step();
        status = rc == SQLITE_DONE ? Status::success() : failure(rc);
        const int64_t parent = current;
        current = sqlite3_last_insert_rowid(db_);
        // Replaces the cached miss with the new key's id.
        if (status.ok() && batchHeld()) children_[ChildName{parent, name->folded}] = current;
    }
    // The file is checked before the commit, so a hive that moved gets a rollback instead.
    if (status.ok() && ownTransaction) status = stillAtPath();
    if (status.ok() && ownTransaction) {
        rc = StatementUse(statements_[kCommit]).step();
        if (rc != SQLITE_DONE) status = failure(rc);
    }
    if (!status.ok()) {
        // Rolls back only if SQLite hasn't already ended the transaction.
        if (ownTransaction && !sqlite3_get_autocommit(db_)) (void)StatementUse(statements_[kRollback]).step();
        return status;
    }
    id = current;
    created = madeLast;
    return Status::success();
}

// A hive with no file holds only the root.
Status RegistryHive::checkKey(int64_t id) {
    if (absent()) return id == kRootId ? Status::success() : Status::failure(kErrorKeyDeleted);
    sqlite3_stmt* exists = statement(kKeyExists);
    if (!exists) return failure(sqlite3_errcode(db_));
    const int rc = StatementUse(exists).bind(1, id).step();
    if (rc == SQLITE_ROW) return Status::success();
    return rc == SQLITE_DONE ? Status::failure(kErrorKeyDeleted) : failure(rc);
}

Status RegistryHive::removeKey(int64_t id) {
    // The root key can never be removed.
    if (!writable_ || id == kRootId) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    // The batch's key cache may hold the key or a child's miss under it.
    children_.clear();
    sqlite3_stmt* remove = statement(kDeleteKey);
    if (!remove) return failure(sqlite3_errcode(db_));
    const int rc = StatementUse(remove).bind(1, id).step();
    // The subkeys' references to the key refuse its deletion, as Windows does.
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::failure(kErrorAccessDenied);
    if (rc != SQLITE_DONE) return failure(rc);
    // When no row changed, the key was already gone.
    return sqlite3_changes(db_) > 0 ? committedWrite(rc) : Status::failure(kErrorKeyDeleted);
}

// The key is checked first, so a deleted key reports kErrorKeyDeleted instead of an empty list.
// Names come ordered by their folded form, which sorts without regard to case.
Status RegistryHive::nameList(Statement which, int64_t id, std::vector<std::string>& names) {
    if (Status status = checkKey(id); !status.ok()) return status;
    std::vector<std::string> found;
    if (absent()) {
        names = std::move(found);
        return Status::success();
    }
    sqlite3_stmt* list = statement(which);
    if (!list) return failure(sqlite3_errcode(db_));
    StatementUse use(list);
    use.bind(1, id);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) found.push_back(use.bytes(0));
    if (rc != SQLITE_DONE) return failure(rc);
    names = std::move(found);
    return Status::success();
}

Status RegistryHive::subKeys(int64_t id, std::vector<std::string>& names) { return nameList(kSubKeys, id, names); }

Status RegistryHive::values(int64_t key, std::vector<std::string>& names) { return nameList(kValueNames, key, names); }

// On conflict, only type and data are replaced, so the name keeps the spelling it was first stored
// with. A key whose row is gone fails the foreign key, which is reported as kErrorKeyDeleted.
Status RegistryHive::setValue(int64_t key, const KeyName& name, uint32_t type, std::string_view data) {
    if (!writable_) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    sqlite3_stmt* upsert = statement(kUpsertValue);
    if (!upsert) return failure(sqlite3_errcode(db_));
    const int rc = StatementUse(upsert)
                       .bind(1, key)
                       .bind(2, name.folded)
                       .bind(3, name.name)
                       .bind(4, int64_t{type})
                       .bind(5, data)
                       .step();
    return committedWrite(rc);
}

Status RegistryHive::queryValue(int64_t key, std::string_view folded, registry::Value& value) {
    // Without a file, a query on the root reports a missing value and any other key reports a
    // deleted key.
    if (absent()) return checkKey(key).ok() ? Status::failure(kErrorFileNotFound) : checkKey(key);
    sqlite3_stmt* query = statement(kQueryValue);
    if (!query) return failure(sqlite3_errcode(db_));
    StatementUse use(query);
    const int rc = use.bind(1, key).bind(2, folded).step();
    // The join gives no row when the key is gone, and a row of NULLs when the key exists but the
    // value doesn't.
    if (rc == SQLITE_DONE) return Status::failure(kErrorKeyDeleted);
    if (rc != SQLITE_ROW) return failure(rc);
    if (use.isNull(0)) return Status::failure(kErrorFileNotFound);
    value.type = static_cast<uint32_t>(use.integer(0));
    value.data = use.bytes(1);
    return Status::success();
}

Status RegistryHive::removeValue(int64_t key, std::string_view folded) {
    if (!writable_) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    sqlite3_stmt* remove = statement(kDeleteValue);
    if (!remove) return failure(sqlite3_errcode(db_));
    const int rc = StatementUse(remove).bind(1, key).bind(2, folded).step();
    if (rc != SQLITE_DONE) return failure(rc);
    // Nothing deleted means either the key is gone, which checkKey reports, or the value was
    // missing.
    if (sqlite3_changes(db_) > 0) return committedWrite(rc);
    if (Status status = checkKey(key); !status.ok()) return status;
    return Status::failure(kErrorFileNotFound);
}

}  // namespace platform::posix
