// POSIX side: one use of an SQLite prepared statement, and SQLite's result codes as the Windows
// error numbers our registry reports.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_codes.h"

namespace platform::posix {

// The Windows error number of an SQLite result code (extended codes count by their primary code);
// kErrorSuccess for SQLITE_OK, SQLITE_ROW and SQLITE_DONE.
inline uint32_t windowsErrorFromSqlite(int rc) {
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

// One use of a prepared statement that stays prepared with its connection: bind, step, read the
// row's columns. The statement is reset when the use ends, so that it holds no read lock. Its
// bindings stay: every use binds all of a statement's parameters before its first step, so the
// pointers a use left behind are never read.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() { sqlite3_reset(statement_); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    StatementUse& bind(int index, int64_t number) {
        sqlite3_bind_int64(statement_, index, number);
        return *this;
    }
    // Bytes as a blob, bound without a copy: they must outlive the use. SQLite binds a null
    // pointer as NULL, never as an empty blob, hence the empty text for no bytes.
    StatementUse& bind(int index, std::string_view bytes) {
        sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_STATIC);
        return *this;
    }

    // SQLITE_ROW with a row to read, SQLITE_DONE at the end, else the failure's code.
    int step() { return sqlite3_step(statement_); }

    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string bytes(int column) const {
        const void* blob = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return blob && size > 0 ? std::string(static_cast<const char*>(blob), static_cast<size_t>(size))
                                : std::string();
    }

private:
    sqlite3_stmt* statement_;
};

}  // namespace platform::posix
