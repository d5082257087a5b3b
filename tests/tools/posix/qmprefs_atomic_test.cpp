// qmprefs import --atomic as a process: killed in the middle of a file, it leaves the registry as it
// was (an import without it leaves half a file behind); run to the end, the whole file lands.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../qmprefs_support.h"
#include "platform/files.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

constexpr int kValues = 2000;

std::string bigFile() {
    std::string body = "<PerUserRoam><General>";
    for (int i = 0; i < kValues; ++i)
        body += "<V" + std::to_string(i) + " type=\"integer\">" + std::to_string(i) + "</V" + std::to_string(i) + ">";
    return prefsDocument(body + "</General></PerUserRoam>");
}

// Starts qmprefs with its report on a pipe; the report runs far beyond what a pipe holds, so the
// program cannot finish while nobody reads it.
pid_t startImport(const std::vector<std::string>& arguments, int& reportFd) {
    const fs::path program = fs::path(platform::hostPath(platform::programPath())).parent_path() / "qmprefs";
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(name.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    reportFd = fds[0];
    return pid;
}

// Reads up to and including the first line of the report: the first value has been written.
std::string firstLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1) {
        line += c;
        if (c == '\n') break;
    }
    return line;
}

TEST(QmPrefsAtomic, AKilledImportLeavesTheRegistryAsItWasOnlyWithAtomic) {
    TempFolder folder;
    const std::string file = (folder.host() / "big.xml").string();
    folder.writeFile("big.xml", bigFile());
    for (const bool atomic : {true, false}) {
        SCOPED_TRACE(atomic ? "--atomic" : "without --atomic");
        TempRegistry registry;
        putValue(reg::Root::CurrentUser, "General", "V1", reg::kRegDword, dwordData(77));
        const std::vector<std::string> before = productValues();

        std::vector<std::string> arguments = {"import", "--json", file};
        if (atomic) arguments.insert(arguments.begin() + 1, "--atomic");
        int report = -1;
        const pid_t pid = startImport(arguments, report);
        ASSERT_GT(pid, 0);
        const std::string line = firstLine(report);
        ASSERT_NE(line.find("\"kind\":\"value\""), std::string::npos) << line;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(report);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (atomic)
            EXPECT_EQ(productValues(), before);
        else
            EXPECT_NE(productValues(), before) << "the kill came too late to show anything";
    }
}

TEST(QmPrefsAtomic, AnImportRunToTheEndLandsWhole) {
    TempFolder folder;
    TempRegistry registry;
    const std::string file = (folder.host() / "big.xml").string();
    folder.writeFile("big.xml", bigFile());
    const QmPrefsOutcome outcome = runQmPrefs({"import", "--atomic", file});
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_EQ(productValues().size(), static_cast<size_t>(kValues));
    EXPECT_EQ(runQmPrefs({"check", file}).exitCode, 0);
}

}  // namespace

namespace {

TEST(QmPrefsAtomic, AFailedWriteRollsTheWholeFileBack) {
    TempFolder folder;
    TempRegistry registry;
    // The machine's value of another type fails the user's integer write of the same name.
    putValue(reg::Root::LocalMachine, "General", "B", reg::kRegSz, stringData("text"));
    const std::vector<std::string> before = productValues();
    folder.writeFile("prefs.xml",
                     prefsDocument("<PerUserRoam><General><A type=\"integer\">1</A><B type=\"integer\">2</B>"
                                   "<C type=\"integer\">3</C></General></PerUserRoam>"));
    const QmPrefsOutcome outcome = runQmPrefs({"import", "--atomic", (folder.host() / "prefs.xml").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("rolled back: nothing was written"), std::string::npos) << outcome.err;
    EXPECT_EQ(productValues(), before);
}

}  // namespace
