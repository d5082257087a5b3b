// POSIX side: the program entry hands argv to the command-line service and runs the program.
#include "app/Main.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    platform::setProgramArguments(argc, argv);
    return RunRegisterQuillmark();
}
