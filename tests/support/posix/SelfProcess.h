// Test support, POSIX side only: this test program started again as a child that does one job,
// chosen by a setting in its environment, and reports on its standard output.
#pragma once

#include <sys/types.h>

#include <string>

struct SelfProcess {
    pid_t pid = -1;   // -1 when the start failed (the failure is already reported)
    int output = -1;  // the read end of its standard output, when captured
};

// Starts this program again with `setting` ("NAME=value") added to its environment. Its standard
// output goes to a pipe read through `output` when captureOutput, else to /dev/null; `input`, when
// not negative, becomes its standard input. The caller waits for the child and closes `output`.
SelfProcess startSelf(const std::string& setting, bool captureOutput, int input = -1);

// A writer child's name prefix: the letter, the number and a dash ("w3-").
std::string writerPrefix(char letter, int number);
