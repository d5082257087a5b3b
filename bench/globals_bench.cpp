// Benchmarks of the global services: formatting a timestamp with the event log's default
// pattern, and converting a path to its tokens and back (each conversion asks the system for
// nine folders).
#include <benchmark/benchmark.h>

#include "globals/DateTimeFormat.h"
#include "globals/KnownFolders.h"
#include "globals/PathTokens.h"
#include "globals/StartupGlobals.h"
#include "platform/posix/locale_table.h"
#include "platform/shell_folders.h"

namespace {

void FormatEventLogTimestamp(benchmark::State& state) {
    const platform::LocaleRecord& enUs = *platform::findLocaleRecord("en-US");
    const DateTimePatterns patterns =
        dateTimePatternsFromLocale([&](uint32_t item) { return platform::localeRecordValue(enUs, item); });
    const platform::LocalDateTime when{2022, 7, 15, 17, 23, 37, 45};
    for (auto _ : state)
        benchmark::DoNotOptimize(formatDateTime("dddd, MMMM d, yyyy h:mm:ss:zzz AMPM", when, patterns));
}
BENCHMARK(FormatEventLogTimestamp);

void InsertPathTokensOfAnAppDataPath(benchmark::State& state) {
    const std::string path = GetSpecialFolderDir(platform::kCsidlAppData) + "Velmora Labs\\Quillmark 4\\x.ini";
    for (auto _ : state) benchmark::DoNotOptimize(InsertPathTokens(path));
}
BENCHMARK(InsertPathTokensOfAnAppDataPath);

void ExpandPathTokensOfAGenericToken(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ExpandPathTokens("[CSIDL_APPDATA]Velmora Labs\\x.ini"));
}
BENCHMARK(ExpandPathTokensOfAGenericToken);

}  // namespace
