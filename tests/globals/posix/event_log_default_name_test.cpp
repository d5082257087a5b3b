// The event log's default file name follows the user's local application-data folder, also when
// there is none (POSIX side, where the folder can be moved through the environment).
#include <gtest/gtest.h>

#include "globals/EventLog.h"
#include "platform/files.h"
#include "support/TempFolder.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

TEST(EventLogDefaultName, FollowsTheLocalApplicationDataFolder) {
    TempFolder folder;
    ScopedEnvironment env;
    const std::string tail = "Velmora Labs\\" + programFileName() + "_Events.log";
    env.set("QM_CSIDL_28", folder.host().string());
    EXPECT_EQ(GetEventLogFileName("", "", ""), folder.path() + tail);
    env.set("QM_CSIDL_28", "");
    EXPECT_EQ(GetEventLogFileName("", "", ""), "\\" + tail) << "no folder: the name starts with a backslash";
}

}  // namespace
