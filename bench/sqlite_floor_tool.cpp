// The floors of the import's writes: the benchmark's N values written into an SQLite database (WAL,
// synchronous=OFF, one prepared INSERT), either one committed write each (per-write durability) or
// all of them in one transaction (a whole file at once).
// Usage: sqlite_floor_tool N K DATABASE [--one-transaction]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_values.h"

int main(int argc, char** argv) {
    // The flag counts only as the fourth argument; any argument count other than three, or four
    // ending in the flag, prints the usage and returns 2.
    const bool oneTransaction = argc == 5 && std::string(argv[4]) == "--one-transaction";
    if (argc != 4 && !oneTransaction) {
        std::fprintf(stderr, "usage: sqlite_floor_tool N K DATABASE [--one-transaction]\n");
        return 2;
    }
    // Non-numeric text gives 0 here; a count of 0 inserts nothing, and forEachValue turns a key
    // count of 0 into 1.
    const size_t count = std::strtoull(argv[1], nullptr, 10);
    const size_t keys = std::strtoull(argv[2], nullptr, 10);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[3], &db) != SQLITE_OK) return 1;
    // IF NOT EXISTS together with INSERT OR REPLACE lets the tool run again on an existing
    // database, replacing rows with the same key and name.
    const char* schema =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
        "CREATE TABLE IF NOT EXISTS vals(key TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB,"
        " PRIMARY KEY(key, name)) WITHOUT ROWID;";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return 1;
    int status = 0;
    // Without the flag no transaction is opened, so each step commits on its own in autocommit.
    if (oneTransaction && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    bench::forEachValue(count, keys, [&](const bench::BenchValue& value) {
        // The key is the path the REGEDIT4 file writes under HKEY_CURRENT_USER, e.g. ending in
        // "$Unknown\Group 00003".
        const std::string key = "Software\\Velmora Labs\\Quillmark 4\\$Unknown\\" + value.keyName;
        std::string data;
        // Type 4 with the four bytes of the int32 in host byte order covers integers and booleans;
        // strings become type 1 with a closing NUL, binary values type 3 with their 16 bytes.
        int type = 4;
        switch (value.type) {
            case bench::ValueType::Integer:
            case bench::ValueType::Boolean: data.assign(reinterpret_cast<const char*>(&value.number), 4); break;
            case bench::ValueType::String:
                type = 1;
                data = value.text + '\0';
                break;
            case bench::ValueType::Binary:
                type = 3;
                data = value.bytes;
                break;
        }
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.name.data(), static_cast<int>(value.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, type);
        sqlite3_bind_blob(insert, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        // A failed step marks the exit status but the remaining values are still inserted.
        if (sqlite3_step(insert) != SQLITE_DONE) status = 1;
        sqlite3_reset(insert);
    });
    sqlite3_finalize(insert);
    if (oneTransaction && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) status = 1;
    sqlite3_close(db);
    return status;
}
