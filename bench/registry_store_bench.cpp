// Values written through the preference store into our registry, against the floor of one
// prepared INSERT per value into SQLite (WAL, synchronous=OFF, autocommit). Both write N values,
// 100 to a key, into fresh files; the counter us_per_value is the figure to compare.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/dialogs.h"
#include "platform/registry.h"
#include "prefs/ConfigCommon.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Both sides put 100 values under a key: the floor's key column is i / 100 and the store opens a
// new key at every 100th value, e.g. 1000 keys for 100000 values.
constexpr int kValuesPerKey = 100;

// Removes any leftover folder of the same name before creating it, so every iteration writes into
// empty files.
fs::path freshFolder(const char* name) {
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// With UseManualTime the reported time is the one passed here; the counter divides it by the value
// count, e.g. 2 s over 1000000 values gives 2 us per value.
void report(benchmark::State& state, double seconds) {
    state.SetIterationTime(seconds);
    state.counters["us_per_value"] = seconds * 1e6 / static_cast<double>(state.range(0));
}

void SqliteInsertFloor(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const fs::path folder = freshFolder("qm-bench-floor");
        sqlite3* db = nullptr;
        sqlite3_open((folder / "floor.db").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
                     "CREATE TABLE v(key INTEGER, name TEXT, type INTEGER, data BLOB, PRIMARY KEY(key, name))"
                     " WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // The type column is fixed at 4 in the statement text; only key, name and data are bound
        // per row.
        sqlite3_prepare_v2(db, "INSERT INTO v VALUES(?1, ?2, 4, ?3)", -1, &insert, nullptr);
        // Timing starts after opening, schema creation and preparation, so only the inserts are
        // measured.
        const auto start = Clock::now();
        for (int i = 0; i < values; ++i) {
            const std::string name = "Value " + std::to_string(i);
            sqlite3_bind_int(insert, 1, i / kValuesPerKey);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            // The blob is the bytes of i itself, sizeof(int) of them, copied by SQLite because of
            // SQLITE_TRANSIENT.
            sqlite3_bind_blob(insert, 3, &i, sizeof i, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // Resetting lets the one prepared statement run again with the next bindings.
            sqlite3_reset(insert);
        }
        // The time is taken before finalize and close, so their cost is left out of the figure.
        report(state, std::chrono::duration<double>(Clock::now() - start).count());
        sqlite3_finalize(insert);
        sqlite3_close(db);
        fs::remove_all(folder);
    }
}
// Iterations(1) gives one run per size, each writing all values into fresh files.
BENCHMARK(SqliteInsertFloor)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void StoreWrites(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0));
    // Every message box is answered with OK at once, so no dialog waits for input during a run.
    platform::setMessageBoxHook([](const platform::MessageBoxCall&) { return platform::kIdOk; });
    for (auto _ : state) {
        const fs::path folder = freshFolder("qm-bench-registry");
        // Points the registry at the fresh folder for this run; the empty path after the run
        // undoes it.
        platform::registry::relocateHives(folder.string());
        TConfigBase store;
        const auto start = Clock::now();
        for (int i = 0; i < values; ++i) {
            // The key is named after the first value of its block: Group 0, Group 100, Group 200
            // and so on.
            if (i % kValuesPerKey == 0)
                store.OpenPref(cfgPerUserRoam, "Software\\Velmora Labs\\Quillmark 4\\Group " + std::to_string(i), true,
                               false);
            store.SetPrefInteger("Group", "Value " + std::to_string(i), i);
        }
        // ClosePref lies inside the timed span, so whatever it does to finish the writes is
        // counted.
        store.ClosePref();
        report(state, std::chrono::duration<double>(Clock::now() - start).count());
        platform::registry::relocateHives("");
        fs::remove_all(folder);
    }
}
BENCHMARK(StoreWrites)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
