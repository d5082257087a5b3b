// qmprefs export of what only our own registry can hold (Windows' A functions end every string
// value with a null character themselves).
#include <gtest/gtest.h>

#include "../qmprefs_support.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

TEST(QmPrefsExportPosix, AStringWithoutItsNullIsListedAndLeftOut) {
    TempRegistry registry;
    putValue(reg::Root::CurrentUser, "General", "A", reg::kRegSz, "abc");
    const QmPrefsOutcome outcome = runQmPrefs({"export"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out.find("<General>"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("a string value without its terminating null character"), std::string::npos)
        << outcome.err;
}

}  // namespace
