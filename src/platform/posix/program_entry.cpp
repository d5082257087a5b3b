// POSIX side: the program entry hands argv to the command-line service and runs the program.
#include "platform/program_entry.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    platform::setProgramArguments(argc, argv);
    return platform::runApplication();
}
