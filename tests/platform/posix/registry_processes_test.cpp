// Our registry shared by processes: writers killed at random moments lose nothing whose write had
// returned, and writers running at once all get their values in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "platform/registry.h"
#include "support/TempRegistry.h"
#include "support/posix/SelfProcess.h"

namespace {

namespace reg = platform::registry;

constexpr char kWriterVariable[] = "QM_TEST_REGISTRY_WRITER";
const std::string kKey = std::string(kTestCompanyKey) + "\\Writers";

// The writer child: "<prefix>:<count>" writes values prefix0 ... into kKey of HKEY_CURRENT_USER
// and reports each number on standard output once its write has returned. With ":hold" after the
// count it then waits to be killed instead of ending; with ":gate" it starts writing only when its
// standard input ends, so that several children can be let go at the same moment.
int runWriter(const std::string& spec) {
    const size_t colon = spec.find(':');
    const std::string prefix = spec.substr(0, colon);
    const int count = std::atoi(spec.c_str() + colon + 1);
    const bool hold = spec.find(":hold") != std::string::npos;
    if (spec.find(":gate") != std::string::npos) {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    reg::Key key;
    if (const platform::Status status = reg::createKey(reg::Key(reg::Root::CurrentUser), kKey, reg::kKeyAllAccess, key);
        !status.ok()) {
        std::fprintf(stderr, "creating the key failed with %u\n", status.error);
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        const std::string data(reinterpret_cast<const char*>(&i), sizeof i);
        const platform::Status status = reg::setValue(key, prefix + std::to_string(i), reg::kRegDword, data);
        if (!status.ok()) {
            std::fprintf(stderr, "write %d failed with %u\n", i, status.error);
            return 1;
        }
        const std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 3;
    }
    if (hold) {
        ::close(STDOUT_FILENO);  // the parent sees the end of the output, killed or not
        for (;;) ::pause();
    }
    return 0;
}

// A program started as a writer does its work before any test runs, and ends there.
const bool kIsWriter = [] {
    if (const char* spec = std::getenv(kWriterVariable)) std::_Exit(runWriter(spec));
    return false;
}();

using Child = SelfProcess;

// Starts a writer of `count` values named prefix0 ... (see runWriter), with runWriter's `options`
// (":hold", ":gate") and, when given, `input` as its standard input.
Child startWriter(const std::string& prefix, int count, bool captureOutput, const char* options = "", int input = -1) {
    // Appended piece by piece: GCC 12 misreads a chain of temporaries here (-Wrestrict at -O2).
    std::string setting = kWriterVariable;
    setting += '=';
    setting += prefix;
    setting += ':';
    setting += std::to_string(count);
    setting += options;
    return startSelf(setting, captureOutput, input);
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::set<std::string> storedNames() {
    reg::Key key;
    std::vector<std::string> names;
    if (reg::openKey(reg::Key(reg::Root::CurrentUser), kKey, reg::kKeyRead, key).ok()) {
        EXPECT_EQ(reg::valueNames(key, names).error, 0u);
    }
    return {names.begin(), names.end()};
}

std::string integrityCheck(const std::string& hive) {
    const std::string command = "sqlite3 -readonly '" + hive + "' 'PRAGMA integrity_check'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

TEST(RegistryProcesses, AKilledWriterLosesNothingWhoseWriteReturned) {
    TempRegistry registry;
    std::mt19937 random(std::random_device{}());
    constexpr int kValues = 10000;
    std::set<std::string> confirmed;
    for (int round = 0; round < 5; ++round) {
        const std::string prefix = writerPrefix('r', round);
        // The child never ends by itself, so the only way out is the kill.
        Child child = startWriter(prefix, kValues, true, ":hold");
        const int killAfter = std::uniform_int_distribution<int>(1, kValues - 1)(random);
        int lines = 0;
        std::string pending;
        char buffer[4096];
        bool killed = false;
        ssize_t got;
        // Everything the child wrote to the pipe before it died counts as confirmed.
        while ((got = ::read(child.output, buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<size_t>(got));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                confirmed.insert(prefix + pending.substr(0, end));
                pending.erase(0, end + 1);
                ++lines;
            }
            if (!killed && lines >= killAfter) {
                ::kill(child.pid, SIGKILL);
                killed = true;
            }
        }
        ::close(child.output);
        if (!killed) ::kill(child.pid, SIGKILL);  // a writer that failed, or one left waiting
        const int status = waitFor(child.pid);
        ASSERT_TRUE(killed) << "the writer's output ended after " << lines << " writes, before the kill";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }

    const std::set<std::string> stored = storedNames();
    for (const std::string& name : confirmed) ASSERT_TRUE(stored.count(name)) << name << " was lost";
    reg::relocateHives(registry.folder()->host().string());
    EXPECT_EQ(integrityCheck(reg::hiveLocation(reg::Root::CurrentUser)), "ok\n");
}

TEST(RegistryProcesses, FourWritersAtOnceAllGetTheirValuesIn) {
    TempRegistry registry;
    constexpr int kWriters = 4;
    constexpr int kValues = 5000;
    std::vector<Child> children;
    for (int i = 0; i < kWriters; ++i) children.push_back(startWriter(writerPrefix('w', i), kValues, false));
    for (const Child& child : children) {
        const int status = waitFor(child.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(storedNames().size(), static_cast<size_t>(kWriters * kValues));
}

TEST(RegistryProcesses, ProcessesCreatingANewRegistryAtOnceAllSucceed) {
    TempRegistry registry;
    constexpr int kRounds = 30;
    constexpr int kWriters = 4;
    int failedRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Neither the hives nor their folder exist yet.
        reg::relocateHives((registry.folder()->host() / std::to_string(round) / "registry").string());
        int gate[2];
        ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);  // the children keep only their standard input
        std::vector<Child> children;
        for (int i = 0; i < kWriters; ++i)
            children.push_back(startWriter(writerPrefix('c', i), 1, false, ":gate", gate[0]));
        ::close(gate[0]);
        ::close(gate[1]);
        bool allWrote = true;
        for (const Child& child : children) {
            const int status = waitFor(child.pid);
            allWrote = allWrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        failedRounds += allWrote && storedNames().size() == kWriters ? 0 : 1;
    }
    reg::relocateHives(registry.folder()->host().string());
    EXPECT_EQ(failedRounds, 0);
}

}  // namespace
