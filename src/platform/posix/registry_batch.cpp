// POSIX side of the registry's write batch: one SQLite write transaction per hive, held by the
// hives this process caches, so every write through any key of the hive joins it.
#include <sqlite3.h>

#include <memory>
#include <utility>

#include "platform/error_codes.h"
#include "platform/posix/registry_hive.h"
#include "platform/registry.h"

namespace platform::registry {

// registry.cpp
Status cachedHiveOf(Root root, std::shared_ptr<posix::RegistryHive>& result);

namespace {

// The hives of the open batch, kept so that the batch ends on the connections it began on.
std::shared_ptr<posix::RegistryHive>& batchHive(Root root) {
    static std::shared_ptr<posix::RegistryHive> hives[2];
    return hives[root == Root::LocalMachine ? 1 : 0];
}

constexpr Root kRoots[] = {Root::CurrentUser, Root::LocalMachine};

}  // namespace

Status beginBatch() {
    for (const Root root : kRoots) {
        std::shared_ptr<posix::RegistryHive> hive;
        Status status = cachedHiveOf(root, hive);
        if (status.ok()) status = hive->beginBatch();
        if (!status.ok()) {
            (void)endBatch(false);
            return status;
        }
        batchHive(root) = std::move(hive);
    }
    return Status::success();
}

Status endBatch(bool commit) {
    Status result = Status::success();
    // The machine's hive first: a failure there still rolls back the user's.
    for (const Root root : {Root::LocalMachine, Root::CurrentUser}) {
        std::shared_ptr<posix::RegistryHive> hive = std::move(batchHive(root));
        if (!hive) continue;
        const Status status = hive->endBatch(commit && result.ok());
        if (!status.ok() && result.ok()) result = status;
    }
    return result;
}

}  // namespace platform::registry

namespace platform::posix {

Status RegistryHive::beginBatch() {
    if (!writable_ || absent()) return Status::success();
    if (!sqlite3_get_autocommit(db_)) return Status::failure(kErrorBusy);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    children_.clear();
    batch_ = true;
    return Status::success();
}

Status RegistryHive::endBatch(bool commit) {
    const bool began = std::exchange(batch_, false);
    children_.clear();
    // A transaction SQLite gave up took the batch's writes with it.
    if (absent() || sqlite3_get_autocommit(db_))
        return began && commit ? Status::failure(kErrorRegistryIoFailed) : Status::success();
    if (commit) {
        // Checked before the commit, so that a hive moved away takes nothing with it.
        if (Status moved = stillAtPath(); !moved.ok()) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return moved;
        }
        const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return Status::success();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure(rc);
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Status::success();
}

}  // namespace platform::posix
