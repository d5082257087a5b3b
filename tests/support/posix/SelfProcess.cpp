// Test support, POSIX side only: starting this test program again as a child.
#include "support/posix/SelfProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <vector>

extern char** environ;

SelfProcess startSelf(const std::string& setting, bool captureOutput, int input) {
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (captureOutput) {
        EXPECT_EQ(::pipe(pipeEnds), 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);  // standard output is the only write end
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    std::string entry = setting;
    environment.push_back(entry.data());
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, nullptr};
    SelfProcess child;
    if (posix_spawn(&child.pid, program, &actions, nullptr, arguments, environment.data()) != 0) {
        ADD_FAILURE() << "could not start " << program << " again";
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        ::close(pipeEnds[1]);
        child.output = pipeEnds[0];
    }
    return child;
}

std::string writerPrefix(char letter, int number) {
    // Appended piece by piece: GCC 12 misreads a chain of temporaries here (-Wrestrict at -O2).
    std::string prefix(1, letter);
    prefix += std::to_string(number);
    prefix += '-';
    return prefix;
}
