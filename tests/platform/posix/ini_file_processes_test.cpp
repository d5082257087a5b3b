// One initialisation file written by several processes: every write that returned stays in the
// file, writers killed at any moment leave no temporary files behind, and a writer never waits
// for ever on another one that holds the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "support/TempFolder.h"
#include "support/posix/SelfProcess.h"

namespace {

constexpr char kWriterVariable[] = "QM_TEST_INI_WRITER";
constexpr char kSection[] = "Writers";

// The writer child: "<file>|<prefix>|<count>" writes prefix0=0 ... into kSection of the file and
// reports each number on standard output once its write has returned.
int runWriter(const std::string& spec) {
    const size_t first = spec.find('|');
    const size_t second = spec.find('|', first + 1);
    platform::IniFile ini(spec.substr(0, first));
    const std::string prefix = spec.substr(first + 1, second - first - 1);
    const int count = std::atoi(spec.c_str() + second + 1);
    for (int i = 0; i < count; ++i) {
        const platform::Status status = ini.writeString(kSection, prefix + std::to_string(i), std::to_string(i));
        if (!status.ok()) {
            std::fprintf(stderr, "write %d failed with %u\n", i, status.error);
            return 1;
        }
        const std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 3;
    }
    return 0;
}

// A program started as a writer does its work before any test runs, and ends there.
const bool kIsWriter = [] {
    if (const char* spec = std::getenv(kWriterVariable)) std::_Exit(runWriter(spec));
    return false;
}();

using Child = SelfProcess;

Child startWriter(const std::string& file, const std::string& prefix, int count) {
    // Appended piece by piece: GCC 12 misreads a chain of temporaries here (-Wrestrict at -O2).
    std::string setting = kWriterVariable;
    setting += '=';
    setting += file;
    setting += '|';
    setting += prefix;
    setting += '|';
    setting += std::to_string(count);
    return startSelf(setting, true);
}

// Reads the child's reports until it ends, or kills it once it has reported KillAfter writes
// (never when KillAfter is negative). Returns the numbers it reported.
std::vector<int> collect(Child& child, int killAfter) {
    std::vector<int> reported;
    std::string pending;
    char buffer[4096];
    ssize_t got;
    bool killed = false;
    while ((got = ::read(child.output, buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            reported.push_back(std::atoi(pending.substr(0, end).c_str()));
            pending.erase(0, end + 1);
        }
        if (!killed && killAfter >= 0 && static_cast<int>(reported.size()) >= killAfter) {
            EXPECT_EQ(::kill(child.pid, SIGKILL), 0);
            killed = true;
        }
    }
    ::close(child.output);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    if (killed) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    return reported;
}

std::vector<std::string> folderEntries(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.host()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(IniFileProcesses, WritersAtOnceLoseNoWriteThatReturned) {
    TempFolder folder;
    const std::string path = folder.path("Quillmark.ini");
    constexpr int kWriters = 4;
    constexpr int kWrites = 60;
    std::vector<Child> children;
    for (int w = 0; w < kWriters; ++w) children.push_back(startWriter(path, writerPrefix('w', w), kWrites));
    std::set<std::string> confirmed;
    for (int w = 0; w < kWriters; ++w)
        for (const int i : collect(children[w], -1)) confirmed.insert(writerPrefix('w', w) + std::to_string(i));
    EXPECT_EQ(confirmed.size(), static_cast<size_t>(kWriters * kWrites));

    platform::IniFile ini(path);
    const std::vector<std::string> names = ini.valueNames(kSection);
    const std::set<std::string> stored(names.begin(), names.end());
    EXPECT_EQ(names.size(), stored.size()) << "every name once";
    size_t lost = 0;
    for (const std::string& name : confirmed) lost += stored.count(name) == 0 ? 1 : 0;
    EXPECT_EQ(lost, 0u) << "writes that returned and were lost";
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"Quillmark.ini"});
}

TEST(IniFileProcesses, KilledWritersLoseNothingThatReturnedAndLeaveNoTemporaryFiles) {
    TempFolder folder;
    const std::string path = folder.path("Quillmark.ini");
    std::mt19937 random(std::random_device{}());
    constexpr int kRounds = 30;
    constexpr int kWrites = 40;
    std::set<std::string> confirmed;
    for (int round = 0; round < kRounds; ++round) {
        const std::string prefix = writerPrefix('r', round);
        Child child = startWriter(path, prefix, kWrites);
        for (const int i : collect(child, std::uniform_int_distribution<int>(0, kWrites - 1)(random)))
            confirmed.insert(prefix + std::to_string(i));
    }
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.writeString(kSection, "after", "1").ok()) << "the next write is not blocked by the killed ones";
    const std::vector<std::string> names = ini.valueNames(kSection);
    const std::set<std::string> stored(names.begin(), names.end());
    for (const std::string& name : confirmed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stored.count(name), 1u);
        EXPECT_EQ(ini.readString(kSection, name, "missing"), name.substr(name.find('-') + 1));
    }
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"Quillmark.ini"}) << "no temporary file piles up";
}

// A writer that holds the file and stops (or hangs) makes the others fail, never wait for ever;
// one that dies lets them go on at once.
TEST(IniFileProcesses, AHeldFileFailsTheWriteAndADeadHolderReleasesIt) {
    TempFolder folder;
    const std::string path = folder.writeFile("Quillmark.ini", "[s]\r\na=1\r\n");
    const int holder = ::open(platform::hostPath(path).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    platform::IniFile ini(path);
    EXPECT_EQ(ini.writeString("s", "a", "2").error, platform::kErrorSharingViolation);
    EXPECT_EQ(ini.readString("s", "a", ""), "1") << "readers are not held up";
    ::close(holder);
    EXPECT_TRUE(ini.writeString("s", "a", "3").ok());
    EXPECT_EQ(ini.readString("s", "a", ""), "3");
}

}  // namespace
