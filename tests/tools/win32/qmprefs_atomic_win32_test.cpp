// qmprefs import --atomic on Windows: the registry offers no transaction for a whole file, so the
// option is refused and nothing is written.
#include <gtest/gtest.h>

#include "../qmprefs_support.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

TEST(QmPrefsAtomicWin32, IsRefusedWithoutWritingAnything) {
    TempFolder folder;
    TempRegistry registry;
    folder.writeFile("prefs.xml",
                     prefsDocument("<PerUserRoam><General><A type=\"integer\">1</A></General></PerUserRoam>"));
    const QmPrefsOutcome outcome = runQmPrefs({"import", "--atomic", (folder.host() / "prefs.xml").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("--atomic is not available on this system"), std::string::npos) << outcome.err;
    EXPECT_TRUE(productValues().empty());
}

}  // namespace
