// Our registry's hive files: where they live, files that are not hives, which are refused and
// never written to, a hive deleted or replaced while it is written, a hive another program holds
// locked, and what a closed hive leaves on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <sstream>

#include "platform/error_codes.h"
#include "platform/posix/registry_location.h"
#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "support/FixedClock.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRegistry.h"
#include "support/posix/HiveLock.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// Gives the file's bytes in binary mode, so the tests can compare a file before and after a
// registry call.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the sqlite3 shell on a file and gives its output.
std::string sqliteShell(const fs::path& file, const std::string& sql) {
    // The shell's output goes to a file beside the target and is deleted after reading, so a
    // failed command can still show its error text in the expectation.
    const fs::path output = file.string() + ".out";
    // Each part sits in single quotes for the shell, so the path and SQL must not contain a single
    // quote. Standard error is merged so errors come back in the text.
    const std::string command = "sqlite3 '" + file.string() + "' '" + sql + "' >'" + output.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readBytes(output);
    std::string text = readBytes(output);
    fs::remove(output);
    return text;
}

// Files made at this path before any registry call are what the registry then finds as the user
// hive.
fs::path userHive(const TempRegistry& registry) { return registry.folder()->host() / "HKEY_CURRENT_USER.db"; }

// SQLite keeps its write-ahead log beside the database under this suffix. A non-empty log means
// committed data not yet copied into the main file.
fs::path logOf(const fs::path& hive) { return hive.string() + "-wal"; }

// A missing file counts as size 0, so an emptied file and a removed file pass the same check.
std::uintmax_t sizeOrZero(const fs::path& file) { return fs::exists(file) ? fs::file_size(file) : 0; }

// Closes the hives' connections, as the end of a program does.
void closeHives(const TempRegistry& registry) { reg::relocateHives(registry.folder()->host().string()); }

// Counts the values under the fixed test key of the given root. When the key cannot be opened the
// list stays empty and the answer is 0 rather than a failure.
size_t valueCount(reg::Root root) {
    reg::Key key;
    std::vector<std::string> names;
    if (reg::openKey(reg::Key(root), "Software\\Velmora Labs", reg::kKeyRead, key).ok()) {
        EXPECT_EQ(reg::valueNames(key, names).error, 0u);
    }
    return names.size();
}

// Sum of every sleep the fixed clock recorded, i.e. the total time the registry waited.
uint64_t totalSleep(const FixedClock& clock) {
    return std::accumulate(clock.sleeps().begin(), clock.sleeps().end(), uint64_t(0));
}

// Creates the key if needed and stores a four-byte DWORD. ASSERT here marks the test failed and
// returns from this helper at the first step that fails.
void writeValue(reg::Root root, const std::string& name) {
    reg::Key key;
    ASSERT_EQ(reg::createKey(reg::Key(root), "Software\\Velmora Labs", reg::kKeyAllAccess, key).error, 0u);
    ASSERT_EQ(reg::setValue(key, name, reg::kRegDword, std::string(4, '\1')).error, 0u);
}

// Writes through both roots so that both hive files exist. Then checks that they sit in the
// temporary folder, that hiveLocation reports the same path, and that the user hive uses WAL
// journaling.
TEST(RegistryHive, BothHivesLiveInTheRegistryFolder) {
    TempRegistry registry;
    writeValue(reg::Root::CurrentUser, "user");
    writeValue(reg::Root::LocalMachine, "machine");
    const fs::path folder = registry.folder()->host();
    EXPECT_TRUE(fs::is_regular_file(folder / "HKEY_CURRENT_USER.db"));
    EXPECT_TRUE(fs::is_regular_file(folder / "HKEY_LOCAL_MACHINE.db"));
    EXPECT_EQ(reg::hiveLocation(reg::Root::CurrentUser), (folder / "HKEY_CURRENT_USER.db").string());
    // The shell prints the journal mode followed by a newline.
    EXPECT_EQ(sqliteShell(folder / "HKEY_CURRENT_USER.db", "PRAGMA journal_mode"), "wal\n");
}

TEST(RegistryHive, WithoutTheRegistryFolderTheHivesFollowTheUsersConfigFolder) {
    TempRegistry registry;
    TempFolder config;
    // Saved, including whether it was set at all, so the end of the test can restore or unset it.
    const char* home = std::getenv("XDG_CONFIG_HOME");
    const std::string savedHome = home ? home : "";
    // Clearing the registry folder makes the hive paths come from the environment instead.
    reg::relocateHives("");
    ::setenv("XDG_CONFIG_HOME", config.host().c_str(), 1);

    // The user hive follows XDG_CONFIG_HOME into a subfolder, while the machine hive has a fixed
    // system path that the variable does not change.
    EXPECT_EQ(platform::posix::hiveFilePath(reg::Root::CurrentUser),
              (config.host() / "registerquillmark" / "HKEY_CURRENT_USER.db").string());
    EXPECT_EQ(platform::posix::hiveFilePath(reg::Root::LocalMachine),
              "/var/lib/registerquillmark/HKEY_LOCAL_MACHINE.db");
    writeValue(reg::Root::CurrentUser, "user");
    EXPECT_TRUE(fs::is_regular_file(config.host() / "registerquillmark" / "HKEY_CURRENT_USER.db"));

    // Restores the variable and points the hives back at the temporary folder, so later tests do
    // not write into the real configuration folder.
    if (home)
        ::setenv("XDG_CONFIG_HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    reg::relocateHives(registry.folder()->host().string());
}

// Each row puts a file at the user hive's path that is not a usable hive. Every registry call must
// answer kErrorBadDb, leave the key closed, change no byte and create no log.
TEST(RegistryHive, FilesThatAreNotHivesAreRefusedAndLeftAsTheyAre) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Row rows[] = {
        {"a text file", [](const fs::path& f) { std::ofstream(f) << "[HKEY_CURRENT_USER]\n"; }},
        {"a few bytes", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "\x01\x02"; }},
        {"an SQLite header and nothing else",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string("SQLite format 3\0", 16); }},
        {"another program's database",
         [](const fs::path& f) { sqliteShell(f, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1)"); }},
        {"a newer hive format",
         [](const fs::path& f) {
             // A database with a keys table, an application id and a user_version of 9. The row
             // calls this a newer hive format, and it must be refused like the rest.
             sqliteShell(f,
                         "PRAGMA application_id = 1364021831; PRAGMA user_version = 9;"
                         " CREATE TABLE keys(x)");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        const fs::path hive = userHive(registry);
        row.make(hive);
        // Taken after the file is made, so any write by the registry, even to the header, shows as
        // a difference.
        const std::string before = readBytes(hive);

        reg::Key key;
        const reg::Key root(reg::Root::CurrentUser);
        EXPECT_EQ(reg::createKey(root, "Software", reg::kKeyAllAccess, key).error, platform::kErrorBadDb);
        EXPECT_EQ(reg::openKey(root, "Software", reg::kKeyRead, key).error, platform::kErrorBadDb);
        std::vector<std::string> names;
        // Listing the root's subkeys fails the same way, not only opening a named key.
        EXPECT_EQ(reg::subKeyNames(root, names).error, platform::kErrorBadDb);
        EXPECT_FALSE(key.isOpen());
        EXPECT_EQ(readBytes(hive), before);
        // No log file appeared, so nothing was begun against the file either.
        EXPECT_FALSE(fs::exists(hive.string() + "-wal"));
    }
}

// Damages one hive at a time. The preference store must fail the open with exactly one message box
// naming that hive's path and error 1009.
TEST(RegistryHive, TheStoreShowsWhichHiveItCannotUse) {
    // The user's settings are layered over the machine's, so either hive can spoil an open.
    for (const char* file : {"HKEY_CURRENT_USER.db", "HKEY_LOCAL_MACHINE.db"}) {
        SCOPED_TRACE(file);
        TempRegistry registry;
        const fs::path hive = registry.folder()->host() / file;
        std::ofstream(hive) << "not a hive";
        TConfigBase store;
        MessageBoxRecorder boxes;
        EXPECT_FALSE(store.OpenPref(cfgPerUserRoam, "Software\\Velmora Labs\\Quillmark 4", false, false));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find("The registry hive \"" + hive.string() +
                                             "\" is damaged or is not a registry hive (error 1009)."),
                  std::string::npos)
            << boxes.boxes()[0].text;
        // Closing after a failed open must still leave the damaged file as it was, as the next
        // check reads.
        store.ClosePref();
        EXPECT_EQ(readBytes(hive), "not a hive");
    }
}

// What may happen to a hive's file while a process writes to it, and what its writes then answer.
struct PathChange {
    const char* name;
    bool linkedFromStart;  // the hive is reached through a link to a file beside it
    // Run once the hive holds a value and the key is open, to change what the hive's path leads
    // to.
    std::function<void(const fs::path& hive)> change;
    // What the next write must return; 0 means writes still succeed.
    uint32_t error;
};

// Where moveAsideAndLink moves the original file.
fs::path asideOf(const fs::path& hive) { return hive.string() + ".aside"; }

// Moves the hive aside and puts a symbolic link at its path. When the target is another name, the
// aside file is copied there first, so the link leads to a separate copy. Otherwise it leads back
// to the moved file itself.
void moveAsideAndLink(const fs::path& hive, const fs::path& target) {
    fs::rename(hive, asideOf(hive));
    if (target != asideOf(hive)) fs::copy_file(asideOf(hive), target);
    fs::create_symlink(target, hive);
}

// Every change is tried once with single writes and once inside a batch: a value is written, the
// path is changed, and the following writes must return the row's error.
TEST(RegistryHive, WritesFailOnceTheHivesPathNoLongerLeadsToTheirFile) {
    constexpr uint32_t kLost = platform::kErrorRegistryIoFailed;
    const PathChange changes[] = {
        {"folder deleted", false, [](const fs::path& hive) { fs::remove_all(hive.parent_path()); }, kLost},
        {"file replaced by a link to another hive", false,
         [](const fs::path& hive) { moveAsideAndLink(hive, hive.string() + ".other"); }, kLost},
        // A process opening the link would keep a log of its own beside the same file.
        {"file replaced by a link to itself", false,
         [](const fs::path& hive) { moveAsideAndLink(hive, asideOf(hive)); }, kLost},
        {"hive reached through a link, left alone", true, [](const fs::path&) {}, 0},
        {"hive reached through a link, its file deleted", true, [](const fs::path& hive) { fs::remove(asideOf(hive)); },
         kLost},
    };
    const reg::Key user(reg::Root::CurrentUser);
    for (const PathChange& row : changes) {
        for (const bool batch : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (batch ? ", in a batch" : ", one write at a time"));
            TempRegistry registry;
            const fs::path hive = userHive(registry);
            reg::Key key;
            ASSERT_EQ(reg::createKey(user, kTestCompanyKey, reg::kKeyAllAccess, key).error, 0u);
            ASSERT_EQ(reg::setValue(key, "Before", reg::kRegDword, std::string(4, '\1')).error, 0u);
            // For linked rows the hive is closed and reopened through the link, so the registry's
            // open file is the aside one before any change is made.
            if (row.linkedFromStart) {
                key.close();
                closeHives(registry);
                moveAsideAndLink(hive, asideOf(hive));
                ASSERT_EQ(reg::openKey(user, kTestCompanyKey, reg::kKeyAllAccess, key).error, 0u);
            }
            // The batch starts before the change, so its commit rather than its setValue meets the
            // changed path.
            if (batch) {
                ASSERT_EQ(reg::beginBatch().error, 0u);
            }
            row.change(hive);

            if (batch) {
                // Inside a batch the write itself succeeds; only the commit in endBatch is
                // expected to fail.
                ASSERT_EQ(reg::setValue(key, "After", reg::kRegDword, std::string(4, '\2')).error, 0u);
                EXPECT_EQ(reg::endBatch(true).error, row.error);
            } else {
                reg::Key sub;
                // Without a batch, both the value write and the key creation must report the error
                // themselves.
                EXPECT_EQ(reg::setValue(key, "After", reg::kRegDword, std::string(4, '\2')).error, row.error);
                EXPECT_EQ(reg::createKey(key, "Sub", reg::kKeyAllAccess, sub).error, row.error);
            }
            key.close();
            closeHives(registry);
            // Read back through the path, as the next program would; a batch that failed left
            // nothing of it in the file it wrote.
            const size_t expected = row.error == 0 ? 2 : 1;
            if (row.error == 0) {
                EXPECT_EQ(valueCount(reg::Root::CurrentUser), expected);
            } else if (batch && fs::exists(asideOf(hive))) {
                EXPECT_EQ(sqliteShell(asideOf(hive), "SELECT count(*) FROM vals"), std::to_string(expected) + "\n");
            }
            // valueCount may have opened the hive again; closing leaves nothing open when the
            // temporary registry goes away.
            closeHives(registry);
        }
    }
}

// Deleting the whole registry folder after one good write makes the next write fail. The store
// must show that as a message box naming the value.
TEST(RegistryHive, TheStoreShowsAWriteToAHiveThatWasDeleted) {
    TempRegistry registry;
    TConfigBase store;
    MessageBoxRecorder boxes;
    ASSERT_TRUE(store.OpenPref(cfgPerUserRoam, "Software\\Velmora Labs\\Quillmark 4", true, false));
    store.SetPrefString("", "Before", "kept");
    // No box for the write that worked, so the single box counted later belongs to After.
    ASSERT_TRUE(boxes.boxes().empty());
    fs::remove_all(registry.folder()->host());
    store.SetPrefString("", "After", "lost");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("Failed to set data for 'After'"), std::string::npos) << boxes.boxes()[0].text;
    store.ClosePref();
    closeHives(registry);
}

// A zero-length file is taken as a new hive rather than refused like the files above, and the
// result passes SQLite's integrity check.
TEST(RegistryHive, AnEmptyFileBecomesAHive) {
    TempRegistry registry;
    std::ofstream(userHive(registry)).close();
    writeValue(reg::Root::CurrentUser, "v");
    EXPECT_EQ(sqliteShell(userHive(registry), "PRAGMA integrity_check"), "ok\n");
}

TEST(RegistryHive, DamageInsideAHiveIsReportedAsCorruption) {
    TempRegistry registry;
    // 300 values make the file span several pages, so damage past the first page lands in key and
    // value data.
    for (int i = 0; i < 300; ++i) writeValue(reg::Root::CurrentUser, "value " + std::to_string(i));
    reg::relocateHives(registry.folder()->host().string());  // closes the cached connection
    const fs::path hive = userHive(registry);
    // Copies the log into the main file and truncates the log, so the bytes overwritten below are
    // the only copy of the data.
    sqliteShell(hive, "PRAGMA wal_checkpoint(TRUNCATE)");
    {
        // Scribble over every page after the first, where the keys and values are.
        std::fstream file(hive, std::ios::binary | std::ios::in | std::ios::out);
        const auto size = fs::file_size(hive);
        // Writes a 64-byte patch every 512 bytes from offset 4096 while a whole patch still fits.
        // For a 20480-byte file that is 32 patches, the last at 19968.
        for (std::uintmax_t at = 4096; at + 64 < size; at += 512) {
            file.seekp(static_cast<std::streamoff>(at));
            file << std::string(64, '\xa5');
        }
    }
    reg::Key key;
    reg::Value value;
    const platform::Status opened =
        reg::openKey(reg::Key(reg::Root::CurrentUser), "Software\\Velmora Labs", reg::kKeyRead, key);
    // The damage may show at openKey or only when a value is read, so whichever fails first is
    // checked.
    const platform::Status read = opened.ok() ? reg::queryValue(key, "value 7", value) : opened;
    EXPECT_EQ(read.error, platform::kErrorRegistryCorrupt);
}

// Imitates a writer killed before checkpointing: the log holds committed data while the main file
// is emptied or removed. The registry must call this corrupt, not a new empty hive, and must leave
// both files as they were.
TEST(RegistryHive, AHiveWhoseFileLostItsDataWhileItsLogKeepsSomeIsDamaged) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Row rows[] = {
        {"file emptied", [](const fs::path& hive) { fs::resize_file(hive, 0); }},
        {"file removed", [](const fs::path& hive) { fs::remove(hive); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        const fs::path hive = userHive(registry);
        // The log as a killed writer leaves it: every value committed, none copied into the file.
        for (int i = 0; i < 300; ++i) writeValue(reg::Root::CurrentUser, "value " + std::to_string(i));
        const fs::path keptLog = registry.folder()->host() / "kept-log";
        // Copied while the connection is still open, because closing the hive empties the log, as
        // AClosedHiveIsWholeInItsFileWhoeverElseUsesIt shows.
        fs::copy_file(logOf(hive), keptLog);
        closeHives(registry);
        row.spoil(hive);
        // Put back after the spoil, since closing emptied the log.
        fs::copy_file(keptLog, logOf(hive), fs::copy_options::overwrite_existing);
        const std::string log = readBytes(logOf(hive));
        // The size confirms the log really holds the 300 writes, so the checks below are not made
        // against an empty log.
        ASSERT_GT(log.size(), 100000u);

        reg::Key key;
        EXPECT_EQ(reg::createKey(reg::Key(reg::Root::CurrentUser), "Software", reg::kKeyAllAccess, key).error,
                  platform::kErrorRegistryCorrupt);
        TConfigBase store;
        MessageBoxRecorder boxes;
        EXPECT_FALSE(store.OpenPref(cfgPerUserRoam, "Software\\Velmora Labs\\Quillmark 4", true, false));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find("The registry hive \"" + hive.string() + "\" is damaged"),
                  std::string::npos)
            << boxes.boxes()[0].text;
        store.ClosePref();
        closeHives(registry);
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing the whole log.
        EXPECT_TRUE(readBytes(logOf(hive)) == log) << "the log changed";
        // The main file is still empty or absent, so refusing the hive wrote nothing to either
        // file.
        EXPECT_EQ(sizeOrZero(hive), 0u);
    }
}

// After many writes, closing must put everything into the main file and leave an empty log. It
// must do so without sleeping, even while another program holds a read or write lock on the hive.
TEST(RegistryHive, AClosedHiveIsWholeInItsFileWhoeverElseUsesIt) {
    struct Row {
        const char* name;
        std::optional<HiveLock::Kind> other;
    };
    const Row rows[] = {
        {"nobody else", std::nullopt},
        {"another program reading", HiveLock::Kind::Read},
        {"another program writing", HiveLock::Kind::Write},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        const fs::path hive = userHive(registry);
        for (int i = 0; i < 200; ++i) writeValue(reg::Root::CurrentUser, "value " + std::to_string(i));
        // A non-empty log shows the values are not yet only in the main file before the close.
        ASSERT_GT(sizeOrZero(logOf(hive)), 0u);
        {
            std::optional<HiveLock> other;
            if (row.other) {
                // Holds the hive as another program would, until the end of this scope.
                other.emplace(hive.string(), *row.other);
                ASSERT_TRUE(other->held());
            }
            // Closing beside another program neither waits for it nor fails.
            FixedClock clock({2026, 1, 2, 3, 4, 5, 6});
            closeHives(registry);
            EXPECT_EQ(clock.sleeps().size(), 0u);
        }
        if (row.other) {
            // The next program to close the hive finishes the job.
            EXPECT_EQ(valueCount(reg::Root::CurrentUser), 200u);
            // The other program's lock ended with its scope, so this close can copy the log into
            // the file.
            closeHives(registry);
        }
        EXPECT_EQ(sizeOrZero(logOf(hive)), 0u);

        // A copy of the file alone is a backup.
        TempRegistry copy;
        // Only the main file is copied into a fresh registry, with no log beside it, yet all 200
        // values are read back.
        fs::copy_file(hive, userHive(copy));
        EXPECT_EQ(valueCount(reg::Root::CurrentUser), 200u);
    }
}

// While another program holds the hive, the first write waits and then returns kErrorBusy. Later
// writes and deletes in the same run fail at once without sleeping.
TEST(RegistryHive, ALockedHiveIsWaitedForOncePerRunThenFailsAtOnce) {
    TempRegistry registry;
    reg::Key key;
    ASSERT_EQ(reg::createKey(reg::Key(reg::Root::CurrentUser), "Software\\Velmora Labs", reg::kKeyAllAccess, key).error,
              0u);
    const std::string data(4, '\1');
    FixedClock clock({2026, 1, 2, 3, 4, 5, 6});
    {
        HiveLock other(userHive(registry).string());
        ASSERT_TRUE(other.held());
        EXPECT_EQ(reg::setValue(key, "first", reg::kRegDword, data).error, platform::kErrorBusy);
        // The sleeps add up to 30000 in the clock's units, however they are split.
        EXPECT_EQ(totalSleep(clock), 30000u);
        const size_t waits = clock.sleeps().size();
        for (const char* name : {"second", "third"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(reg::setValue(key, name, reg::kRegDword, data).error, platform::kErrorBusy);
            EXPECT_EQ(reg::deleteValue(key, name).error, platform::kErrorBusy);
        }
        // The number of sleeps did not grow, so none of the later attempts waited.
        EXPECT_EQ(clock.sleeps().size(), waits);
    }
    // Once the other program lets go, writes go through again.
    EXPECT_EQ(reg::setValue(key, "after", reg::kRegDword, data).error, 0u);
    // Only "after" is stored; none of the refused writes left a value.
    EXPECT_EQ(valueCount(reg::Root::CurrentUser), 1u);
}

}  // namespace
