// POSIX side of the registry: a hive as an SQLite database. Every write is one short transaction
// in WAL mode, so a write that returned is in the file for any process that reads it next.
#include "platform/posix/registry_hive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/clock.h"
#include "platform/error_codes.h"
#include "platform/posix/file_io.h"
#include "platform/posix/registry_location.h"
#include "platform/posix/windows_errors.h"

namespace platform::posix {
namespace {

// "QMRG": marks a database as one of our hives. A database without it is never written to.
constexpr int kApplicationId = 0x514D5247;
constexpr int kSchemaVersion = 1;
// The pauses between tries while another process holds a lock, growing to the last.
constexpr uint32_t kBusyPausesMs[] = {1, 2, 5, 10, 20, 50, 100};
// A log no longer than its header holds no data.
constexpr off_t kLogHeaderSize = 32;

constexpr const char* kSchema =
    "CREATE TABLE keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER REFERENCES keys(id),"
    " name BLOB NOT NULL,"
    " folded BLOB NOT NULL,"
    " UNIQUE(parent, folded));"
    "INSERT INTO keys(id, parent, name, folded) VALUES(1, NULL, x'', x'');"
    "CREATE TABLE vals("
    " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " folded BLOB NOT NULL,"
    " name BLOB NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, folded)) WITHOUT ROWID;"
    "PRAGMA application_id = 1364021831;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1364021831, "the schema text repeats the application id");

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

// Resets a statement when the step that used it is over, so it holds no read lock. Its bindings
// stay: every use binds all of a statement's parameters before its step, so the pointers a use
// left behind are never read.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        if (statement_) sqlite3_reset(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// SQLite binds a null pointer as NULL, never as an empty blob.
void bindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
    sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

uint32_t errorOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW: return kErrorSuccess;
        case SQLITE_NOTADB: return kErrorBadDb;
        case SQLITE_CORRUPT: return kErrorRegistryCorrupt;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return kErrorAccessDenied;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return kErrorBusy;
        case SQLITE_FULL: return kErrorDiskFull;
        case SQLITE_NOMEM: return kErrorNotEnoughMemory;
        case SQLITE_TOOBIG: return kErrorInvalidParameter;
        default: return kErrorRegistryIoFailed;
    }
}

bool writableByUser(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

void createFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// The user may write the hive when the file is writable and the journal files WAL needs can be
// written or created.
bool hiveWritable(const std::string& file) {
    if (!writableByUser(file)) return false;
    if (writableByUser(folderOf(file))) return true;
    for (const char* suffix : {"-wal", "-shm"})
        if (!writableByUser(file + suffix)) return false;
    return true;
}

bool hasSqliteHeader(const std::string& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[sizeof kMagic] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

// Runs a pragma or query whose one result is an integer.
int queryInteger(sqlite3* db, const char* sql, int& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

enum class Identity { Ours, Empty, Foreign };

// The three reads share one read transaction (unless the caller's transaction holds them), so
// they see the same state of a file that another process may be creating at the same moment.
int identify(sqlite3* db, Identity& identity) {
    int applicationId = 0;
    int version = 0;
    int objects = 0;
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    int rc = ownTransaction ? sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc == SQLITE_OK) rc = queryInteger(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = queryInteger(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryInteger(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (ownTransaction && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (applicationId == kApplicationId && version == kSchemaVersion)
        identity = Identity::Ours;
    else if (applicationId == 0 && version == 0 && objects == 0)
        identity = Identity::Empty;  // no data to lose: a new file, or one whose creation was cut short
    else
        identity = Identity::Foreign;
    return SQLITE_OK;
}

// Owns a connection until it is handed over.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

}  // namespace

// What the run may still spend waiting for this hive, and what the wait in progress has spent.
struct RegistryHive::BusyAllowance {
    uint32_t leftMs = 0;
    uint32_t waitedMs = 0;

    // SQLite's busy handler: `tries` is 0 at the start of each wait. A wait that uses up the
    // allowance gives up for the rest of the run, so a hive that stays locked costs one wait, not
    // one per write. The pauses go through the clock service, so that tests can count them.
    static int onBusy(void* self, int tries) {
        auto* allowance = static_cast<BusyAllowance*>(self);
        if (tries == 0) allowance->waitedMs = 0;
        if (allowance->waitedMs >= allowance->leftMs) {
            allowance->leftMs = 0;
            return 0;
        }
        const size_t step = std::min(static_cast<size_t>(tries), std::size(kBusyPausesMs) - 1);
        const uint32_t pause = std::min(kBusyPausesMs[step], allowance->leftMs - allowance->waitedMs);
        sleepMilliseconds(pause);
        allowance->waitedMs += pause;
        return 1;
    }
};

namespace {

int openConnection(const std::string& target, int flags, RegistryHive::BusyAllowance& allowance,
                   Connection& connection) {
    sqlite3_close_v2(connection.release());
    // One thread uses a hive's connection (the registry's hives are not shared between threads),
    // so the connection needs no lock of its own around every call.
    const int rc = sqlite3_open_v2(target.c_str(), &connection.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(connection.db, 1);
        sqlite3_busy_handler(connection.db, &RegistryHive::BusyAllowance::onBusy, &allowance);
    }
    return rc;
}

// A reader without the WAL's side files and without the right to create them reads the file as
// it stands; writers keep those files (see configureWriter), so this only meets hives that were
// last written by someone else.
std::string immutableUri(const std::string& file) {
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// True when the hive's log holds data that the file may lack: such a log is never thrown away.
bool logHoldsData(const std::string& file) {
    struct stat info {};
    return ::stat((file + "-wal").c_str(), &info) == 0 && info.st_size > kLogHeaderSize;
}

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Puts `image` at `file` in one step: written to a file without a name (or, where the file system
// has none, a name of this process's own), then linked in. A file already there stays, so the
// first of several processes creating the hive at once wins and the others use its hive.
// Returns 0 or an errno value.
int placeNewFile(const std::string& file, const unsigned char* image, size_t size) {
    int fd = ::open(folderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        int error = writeAll(fd, image, size) ? 0 : errno;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (error == 0 && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
        ::close(fd);
        if (error != ENOENT && error != EPERM && error != EXDEV) return error == EEXIST ? 0 : error;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    const std::string temporary = file + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());  // left by a killed process that had our number
    fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = writeAll(fd, image, size) ? 0 : errno;
    ::close(fd);
    if (error == 0 && ::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) error = errno;
    ::unlink(temporary.c_str());
    return error;
}

// Makes a new, empty hive at `file` unless one appeared meanwhile. The hive is built in memory and
// its file put in place whole, so no process ever sees a hive half made.
Status createHive(const std::string& file) {
    Connection memory;
    int rc = sqlite3_open_v2(":memory:", &memory.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(memory.db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Status::failure(errorOf(rc));
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(memory.db, "main", &size, 0);
    if (!image) return Status::failure(kErrorNotEnoughMemory);
    // Bytes 18 and 19 of the header are the file format's write and read versions: 2 for a
    // database in WAL mode, the mode every hive of ours is in.
    image[18] = 2;
    image[19] = 2;
    const int error = placeNewFile(file, image, static_cast<size_t>(size));
    sqlite3_free(image);
    return error == 0 ? Status::success() : Status::failure(windowsErrorFromCreateErrno(error));
}

// Creates the schema in an empty file, under a write lock so that two processes creating the
// same hive agree; a file that became something else meanwhile is left alone.
int initialise(sqlite3* db, Identity& identity) {
    int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = identify(db, identity);
    if (rc == SQLITE_OK && identity == Identity::Empty) {
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) identity = Identity::Ours;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// A write that returned must survive the death of the process, not of the machine: the pages are
// with the operating system once the commit returns, so no commit waits for the disk (creating the
// schema neither). The WAL's side files are kept when the last writer closes, so that readers who
// may not create them can still read the hive. None of this writes to the file.
int prepareWriter(sqlite3* db) {
    const int rc = sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    int persist = 1;
    if (rc == SQLITE_OK) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    return rc;
}

}  // namespace

Status RegistryHive::open(const std::string& hostPath, std::unique_ptr<RegistryHive>& result) {
    const std::string folder = folderOf(hostPath);
    createFolders(folder);

    // A log with data beside a missing or empty file means the file lost what the log completes;
    // SQLite would delete such a log. The log is looked at first: a file another process creates
    // meanwhile has its first page written before its log gets any data.
    const bool logged = logHoldsData(hostPath);
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) {
        if (!writableByUser(folder)) {
            result.reset(new RegistryHive(hostPath, nullptr, false, nullptr));
            return Status::success();
        }
        if (logged) return Status::failure(kErrorRegistryCorrupt);
        if (Status created = createHive(hostPath); !created.ok()) return created;
        if (::stat(hostPath.c_str(), &info) != 0) return Status::failure(windowsErrorFromErrno(errno));
    }
    if (!S_ISREG(info.st_mode) || (info.st_size > 0 && !hasSqliteHeader(hostPath))) return Status::failure(kErrorBadDb);
    // Otherwise an empty file is a hive whose creation was cut short.
    if (info.st_size == 0 && logged) return Status::failure(kErrorRegistryCorrupt);

    auto allowance = std::make_unique<BusyAllowance>();
    allowance->leftMs = busyAllowanceMs();
    const bool writable = hiveWritable(hostPath);
    Connection connection;
    Identity identity = Identity::Foreign;
    int rc = openConnection(hostPath, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, *allowance, connection);
    if (rc == SQLITE_OK && writable) rc = prepareWriter(connection.db);
    if (rc == SQLITE_OK) rc = identify(connection.db, identity);
    // Without its WAL side files and the right to create them, SQLite refuses to read at all.
    if (!writable && ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY)) {
        rc = openConnection(immutableUri(hostPath), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, *allowance, connection);
        if (rc == SQLITE_OK) rc = identify(connection.db, identity);
    }
    if (rc == SQLITE_OK && identity == Identity::Empty) {
        if (!writable) {
            result.reset(new RegistryHive(hostPath, nullptr, false, nullptr));
            return Status::success();
        }
        rc = initialise(connection.db, identity);
    }
    if ((rc & 0xff) == SQLITE_NOTADB || (rc == SQLITE_OK && identity != Identity::Ours))
        return Status::failure(kErrorBadDb);
    // A hive made in another journal mode keeps it; ours are made in WAL mode (see initialise).
    if (rc != SQLITE_OK) return Status::failure(errorOf(rc));
    result.reset(new RegistryHive(hostPath, connection.release(), writable, std::move(allowance)));
    return Status::success();
}

RegistryHive::RegistryHive(std::string path, sqlite3* db, bool writable, std::unique_ptr<BusyAllowance> allowance)
    : path_(std::move(path)), allowance_(std::move(allowance)), db_(db), writable_(writable && db != nullptr) {}

RegistryHive::~RegistryHive() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    // The log stays (empty) for readers who may not create it. A checkpoint that would have to wait
    // for another process is left to whoever closes the hive last.
    if (writable_) {
        sqlite3_busy_handler(db_, nullptr, nullptr);
        (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

sqlite3_stmt* RegistryHive::statement(Statement which) {
    if (!statements_[which])
        sqlite3_prepare_v3(db_, kStatementTexts[which], -1, SQLITE_PREPARE_PERSISTENT, &statements_[which], nullptr);
    return statements_[which];
}

Status RegistryHive::failure(int rc) const {
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::failure(kErrorKeyDeleted);
    const uint32_t error = errorOf(rc);
    return error == kErrorSuccess ? Status::failure(kErrorRegistryIoFailed) : Status::failure(error);
}

size_t RegistryHive::ChildNameHash::operator()(const ChildName& name) const {
    return std::hash<std::string_view>()(name.folded) ^ static_cast<size_t>(name.parent * 0x9E3779B97F4A7C15ll);
}

bool RegistryHive::batchHeld() {
    if (!batch_) return false;
    if (!sqlite3_get_autocommit(db_)) return true;
    children_.clear();
    return false;
}

Status RegistryHive::batchLost() {
    return batch_ && sqlite3_get_autocommit(db_) ? Status::failure(kErrorRegistryIoFailed) : Status::success();
}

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
    sqlite3_bind_int64(find, 1, parent);
    bindBytes(find, 2, name.folded);
    const int rc = sqlite3_step(find);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failure(rc);
    const int64_t found = rc == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
    if (cached) children_.emplace(std::move(child), found);
    if (found == 0) return Status::failure(kErrorFileNotFound);
    id = found;
    return Status::success();
}

Status RegistryHive::step(Statement which) {
    sqlite3_stmt* prepared = statement(which);
    if (!prepared) return failure(sqlite3_errcode(db_));
    StatementUse use(prepared);
    const int rc = sqlite3_step(prepared);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? Status::success() : failure(rc);
}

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
    if (reached && status.error == kErrorFileNotFound) *reached = Reached{names, current};
    // A miss right below a key that is gone is reported as such.
    if (status.error == kErrorFileNotFound && current == start && start != kRootId)
        if (Status gone = checkKey(start); !gone.ok()) status = gone;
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
    if (ownTransaction) {
        StatementUse use(begin);
        rc = sqlite3_step(begin);
    }
    if (rc != SQLITE_DONE) return failure(rc);

    // Another process may have created part of the path since the caller's lookup, unless the
    // batch's transaction has kept every other writer out since then.
    const size_t known = ownTransaction ? 0 : std::min(reached.names, path.size());
    int64_t current = known > 0 ? reached.id : start;
    bool madeLast = false;
    Status status = known > 0 ? Status::success() : checkKey(current);
    for (auto name = path.begin() + static_cast<std::ptrdiff_t>(known); name != path.end(); ++name) {
        if (!status.ok()) break;
        status = findChild(current, *name, current);
        madeLast = status.error == kErrorFileNotFound;
        if (!madeLast) continue;
        StatementUse use(insert);
        sqlite3_bind_int64(insert, 1, current);
        bindBytes(insert, 2, name->name);
        bindBytes(insert, 3, name->folded);
        rc = sqlite3_step(insert);
        status = rc == SQLITE_DONE ? Status::success() : failure(rc);
        const int64_t parent = current;
        current = sqlite3_last_insert_rowid(db_);
        if (status.ok() && batchHeld()) children_[ChildName{parent, name->folded}] = current;
    }
    if (status.ok() && ownTransaction) {
        StatementUse use(statements_[kCommit]);
        rc = sqlite3_step(statements_[kCommit]);
        if (rc != SQLITE_DONE) status = failure(rc);
    }
    if (!status.ok()) {
        if (ownTransaction && !sqlite3_get_autocommit(db_)) {
            StatementUse use(statements_[kRollback]);
            (void)sqlite3_step(statements_[kRollback]);
        }
        return status;
    }
    id = current;
    created = madeLast;
    return Status::success();
}

Status RegistryHive::checkKey(int64_t id) {
    if (absent()) return id == kRootId ? Status::success() : Status::failure(kErrorKeyDeleted);
    sqlite3_stmt* exists = statement(kKeyExists);
    if (!exists) return failure(sqlite3_errcode(db_));
    StatementUse use(exists);
    sqlite3_bind_int64(exists, 1, id);
    const int rc = sqlite3_step(exists);
    if (rc == SQLITE_ROW) return Status::success();
    return rc == SQLITE_DONE ? Status::failure(kErrorKeyDeleted) : failure(rc);
}

Status RegistryHive::removeKey(int64_t id) {
    if (!writable_ || id == kRootId) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    // The batch's key cache may hold the key or a child's miss under it.
    children_.clear();
    sqlite3_stmt* remove = statement(kDeleteKey);
    if (!remove) return failure(sqlite3_errcode(db_));
    StatementUse use(remove);
    sqlite3_bind_int64(remove, 1, id);
    const int rc = sqlite3_step(remove);
    // The subkeys' references to the key refuse its deletion, as Windows does.
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) return Status::failure(kErrorAccessDenied);
    if (rc != SQLITE_DONE) return failure(rc);
    return sqlite3_changes(db_) > 0 ? Status::success() : Status::failure(kErrorKeyDeleted);
}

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
    sqlite3_bind_int64(list, 1, id);
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) found.push_back(columnBytes(list, 0));
    if (rc != SQLITE_DONE) return failure(rc);
    names = std::move(found);
    return Status::success();
}

Status RegistryHive::subKeys(int64_t id, std::vector<std::string>& names) { return nameList(kSubKeys, id, names); }

Status RegistryHive::values(int64_t key, std::vector<std::string>& names) { return nameList(kValueNames, key, names); }

Status RegistryHive::setValue(int64_t key, const KeyName& name, uint32_t type, std::string_view data) {
    if (!writable_) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    sqlite3_stmt* upsert = statement(kUpsertValue);
    if (!upsert) return failure(sqlite3_errcode(db_));
    StatementUse use(upsert);
    sqlite3_bind_int64(upsert, 1, key);
    bindBytes(upsert, 2, name.folded);
    bindBytes(upsert, 3, name.name);
    sqlite3_bind_int64(upsert, 4, type);
    bindBytes(upsert, 5, data);
    const int rc = sqlite3_step(upsert);
    return rc == SQLITE_DONE ? Status::success() : failure(rc);
}

Status RegistryHive::queryValue(int64_t key, std::string_view folded, registry::Value& value) {
    if (absent()) return checkKey(key).ok() ? Status::failure(kErrorFileNotFound) : checkKey(key);
    sqlite3_stmt* query = statement(kQueryValue);
    if (!query) return failure(sqlite3_errcode(db_));
    StatementUse use(query);
    sqlite3_bind_int64(query, 1, key);
    bindBytes(query, 2, folded);
    const int rc = sqlite3_step(query);
    if (rc == SQLITE_DONE) return Status::failure(kErrorKeyDeleted);
    if (rc != SQLITE_ROW) return failure(rc);
    if (sqlite3_column_type(query, 0) == SQLITE_NULL) return Status::failure(kErrorFileNotFound);
    value.type = static_cast<uint32_t>(sqlite3_column_int64(query, 0));
    value.data = columnBytes(query, 1);
    return Status::success();
}

Status RegistryHive::removeValue(int64_t key, std::string_view folded) {
    if (!writable_) return Status::failure(kErrorAccessDenied);
    if (Status lost = batchLost(); !lost.ok()) return lost;
    sqlite3_stmt* remove = statement(kDeleteValue);
    if (!remove) return failure(sqlite3_errcode(db_));
    {
        StatementUse use(remove);
        sqlite3_bind_int64(remove, 1, key);
        bindBytes(remove, 2, folded);
        const int rc = sqlite3_step(remove);
        if (rc != SQLITE_DONE) return failure(rc);
        if (sqlite3_changes(db_) > 0) return Status::success();
    }
    if (Status status = checkKey(key); !status.ok()) return status;
    return Status::failure(kErrorFileNotFound);
}

}  // namespace platform::posix
