// Test support for the import tests: the program run as a whole process, and the message boxes it
// showed.
#pragma once

#include <string>

struct ProgramRun {
    int exitCode = -1;
    // Every box the program showed, in order, each as its caption, its text (lines broken at LF),
    // a line naming its buttons and an empty line: what the POSIX program writes to standard error.
    std::string boxes;
};

// Runs the program that lies beside the test program with these arguments and waits for it to end.
// POSIX: standard input is not a terminal, so a box is answered at once. Windows: each box is read
// and answered with OK; a program that has not ended after a minute is ended and reports -1.
ProgramRun runProgram(const std::string& arguments);

// True natively, where the XML service is our own; false where it is the system's MSXML.
bool xmlServiceIsOurs();
