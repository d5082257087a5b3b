// The initialisation-file service in process: parsing and looking up a file of the size a
// product writes (22 sections, 40 values each), editing one value, and one written value on disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/posix/ini_text.h"

namespace {

// Builds the text in memory with CRLF line ends: 22 sections of 40 lines each, 880 values in all;
// the last section is "Section 21" and its last name "Setting Name 39", the entry the read
// benchmarks look up.
std::string productSizedFile() {
    std::string text;
    for (int section = 0; section < 22; ++section) {
        text += "[Section " + std::to_string(section) + "]\r\n";
        for (int value = 0; value < 40; ++value)
            text += "Setting Name " + std::to_string(value) + "=value of setting " + std::to_string(value) + "\r\n";
    }
    return text;
}

void IniTextParseAndRead(benchmark::State& state) {
    const std::string file = productSizedFile();
    for (auto _ : state) {
        // The IniText is built inside the loop, so each iteration times the parse of the whole
        // text as well as the one lookup.
        const platform::ini::IniText text(file);
        benchmark::DoNotOptimize(text.readString("section 21", "setting name 39", ""));
    }
    // Counting the whole file's size per iteration makes the reported rate the parse throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(IniTextParseAndRead);

void IniTextSetValue(benchmark::State& state) {
    // Parsed once outside the loop; each iteration copies it, so every setValue starts from the
    // same unedited text and the timing includes that copy.
    const platform::ini::IniText original(productSizedFile());
    int round = 0;
    for (auto _ : state) {
        platform::ini::IniText text = original;
        benchmark::DoNotOptimize(text.setValue("Section 11", "Setting Name 20", std::to_string(round++)));
    }
}
BENCHMARK(IniTextSetValue);

// One value written through the service: read, edit, write a temporary file, sync, rename.
void IniFileWriteString(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qm-ini-bench";
    std::filesystem::create_directories(folder);
    platform::IniFile ini(platform::pathFromHost((folder / "bench.ini").string()));
    // Seeds the file with one value in each of the 22 sections before timing, so the timed writes
    // rewrite a file that already holds 22 sections.
    for (int section = 0; section < 22; ++section)
        if (!ini.writeString("Section " + std::to_string(section), "Setting", "x").ok()) state.SkipWithError("write");
    int round = 0;
    for (auto _ : state)
        if (!ini.writeString("Section 11", "Setting", std::to_string(round++)).ok()) state.SkipWithError("write");
    std::filesystem::remove_all(folder);
}
BENCHMARK(IniFileWriteString)->Unit(benchmark::kMicrosecond);

void IniFileReadString(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qm-ini-bench-read";
    std::filesystem::create_directories(folder);
    const std::string path = platform::pathFromHost((folder / "bench.ini").string());
    if (!platform::appendToFile(path, productSizedFile()).ok()) state.SkipWithError("file");
    // The file is written once before the IniFile is made; the loop only reads, through a const
    // object.
    const platform::IniFile ini(path);
    for (auto _ : state) benchmark::DoNotOptimize(ini.readString("Section 21", "Setting Name 39", ""));
    std::filesystem::remove_all(folder);
}
BENCHMARK(IniFileReadString);

}  // namespace
