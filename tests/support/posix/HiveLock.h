// Test support, POSIX side only: another program's hold on a hive, played by a connection of our
// own that keeps the hive's write lock (or a read transaction) for the life of the object.
#pragma once

#include <sqlite3.h>

#include <string>

class HiveLock {
public:
    enum class Kind { Write, Read };

    // Holds the lock once the constructor returns; held() says whether it got it.
    explicit HiveLock(const std::string& hiveFile, Kind kind = Kind::Write) {
        if (sqlite3_open_v2(hiveFile.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        sqlite3_busy_timeout(db_, 10000);
        const char* begin = kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM keys";
        held_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HiveLock() { release(); }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    bool held() const { return held_; }
    void release() {
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};
