// POSIX side of the registry: a hive's file and its SQLite connection. A hive file is made whole
// before anyone sees it, a file that is not ours is never written, and a log that completes the
// file is never thrown away; every write is one short transaction in WAL mode, so a write that
// returned is in the file for any process that reads it next.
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
#include "platform/posix/registry_hive.h"
#include "platform/posix/registry_location.h"
#include "platform/posix/sqlite_statement.h"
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

RegistryHive::FileId fileIdOf(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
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

// Puts `image` at `file` in one step: written to a file without a name (or, where the file system
// has none, a name of this process's own), then linked in. A file already there stays, so the
// first of several processes creating the hive at once wins and the others use its hive.
// Returns 0 or an errno value.
int placeNewFile(const std::string& file, const char* image, size_t size) {
    if (UniqueFd unnamed(::open(folderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644)); unnamed.valid()) {
        int error = writeAll(unnamed.get(), image, size) ? 0 : errno;
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
        if (error == 0 && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
        unnamed.close();
        if (error != ENOENT && error != EPERM && error != EXDEV) return error == EEXIST ? 0 : error;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    const std::string temporary = file + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());  // left by a killed process that had our number
    UniqueFd named(::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644));
    if (!named.valid()) return errno;
    int error = writeAll(named.get(), image, size) ? 0 : errno;
    named.close();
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
    if (rc != SQLITE_OK) return Status::failure(windowsErrorFromSqlite(rc));
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(memory.db, "main", &size, 0);
    if (!image) return Status::failure(kErrorNotEnoughMemory);
    // Bytes 18 and 19 of the header are the file format's write and read versions: 2 for a
    // database in WAL mode, the mode every hive of ours is in.
    image[18] = 2;
    image[19] = 2;
    const int error = placeNewFile(file, reinterpret_cast<const char*>(image), static_cast<size_t>(size));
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
    if (rc != SQLITE_OK) return Status::failure(windowsErrorFromSqlite(rc));
    result.reset(new RegistryHive(hostPath, connection.release(), writable, std::move(allowance)));
    return Status::success();
}

RegistryHive::RegistryHive(std::string path, sqlite3* db, bool writable, std::unique_ptr<BusyAllowance> allowance)
    : path_(std::move(path)), allowance_(std::move(allowance)), db_(db), writable_(writable && db != nullptr) {
    struct stat link {};
    struct stat file {};
    if (db_ && ::lstat(path_.c_str(), &link) == 0 && ::stat(path_.c_str(), &file) == 0) {
        pathId_ = fileIdOf(link);
        fileId_ = fileIdOf(file);
        pathIsLink_ = S_ISLNK(link.st_mode);
    }
}

// The path must still be the very entry it was at the open, not merely lead to the same file: SQLite
// names the log after the path it resolved at the open, so a process that opened the file through a
// link put in its place later would keep a second log beside the same file. A hive reached through
// a link from the start stays usable as long as the link and the file it leads to stay.
Status RegistryHive::stillAtPath() const {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) != 0 || fileIdOf(info) != pathId_) return Status::failure(kErrorRegistryIoFailed);
    if (pathIsLink_ && (::stat(path_.c_str(), &info) != 0 || fileIdOf(info) != fileId_))
        return Status::failure(kErrorRegistryIoFailed);
    return Status::success();
}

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

}  // namespace platform::posix
