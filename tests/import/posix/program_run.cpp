// POSIX side of running the program: a shell command whose standard error holds the boxes.
#include "import/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "support/TempFolder.h"

ProgramRun runProgram(const std::string& arguments) {
    const std::string self = platform::programPath();
    // The test program's path is cut after its last backslash, and the program's name follows.
    const std::string program = platform::hostPath(self.substr(0, self.find_last_of('\\') + 1) + "RegisterQuillmark");
    TempFolder scratch;
    const std::string errors = platform::hostPath(scratch.path("errors.txt"));
    // Standard input comes from /dev/null, so every box is answered at once; standard output is
    // dropped, and standard error goes to the errors file.
    const std::string command = program + " " + arguments + " </dev/null >/dev/null 2>" + errors;
    ProgramRun run;
    const int status = std::system(command.c_str());
    // A program ended by a signal keeps the exit code -1.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream file(errors, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    run.boxes = text.str();
    return run;
}

bool xmlServiceIsOurs() { return true; }
