// qmprefs import --atomic: every write of the import in one registry transaction, committed at the
// end or not at all.
#pragma once

#include <string>

class WriteBatch {
public:
    WriteBatch() = default;
    // A batch still open is rolled back.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Empty text once the batch is open, else why it cannot be (also where the system has none).
    std::string begin();
    // Commits (or rolls back) what was written; empty text on success, else the failure.
    std::string end(bool Commit);

private:
    bool open_ = false;
};
