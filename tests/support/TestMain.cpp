// Test support: every test program starts here. No test may show a real message box: a box that
// no recorder expects fails the test that raised it.
#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
    platform::setProgramArguments(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::setMessageBoxHook([](const platform::MessageBoxCall& call) {
        ADD_FAILURE() << "unexpected message box: " << call.caption << "\n" << call.text;
        return platform::kIdOk;
    });
    return RUN_ALL_TESTS();
}
