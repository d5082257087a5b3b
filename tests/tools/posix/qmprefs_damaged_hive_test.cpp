// qmprefs with a user hive that is no registry hive: every command says so and ends with exit code
// 1, and nothing is written anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../qmprefs_support.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// Puts a machine value in place, then swaps the user hive's file for bytes that are not a hive,
// and runs check, import, import --atomic and export against it. Each run must end with exit code
// 1, report the damaged hive, and leave the machine values exactly as they were.
TEST(QmPrefsDamagedHive, EveryCommandFailsWithoutWriting) {
    TempFolder folder;
    TempRegistry registry;
    folder.writeFile("prefs.xml",
                     prefsDocument("<PerMachine><General><A type=\"integer\">1</A></General></PerMachine>"
                                   "<PerUserRoam><General><B type=\"integer\">1</B></General></PerUserRoam>"));
    putValue(reg::Root::LocalMachine, "General", "Kept", reg::kRegDword, dwordData(1));
    const std::vector<std::string> machineBefore = productValues();
    const std::string userHive = reg::hiveLocation(reg::Root::CurrentUser);
    // Relocating first leaves no connection of ours open on the hive, so the bytes written below
    // are what the file holds.
    reg::relocateHives(registry.folder()->host().string());
    // Removing these files beside the hive leaves the damaged file as all there is of it.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(userHive + suffix);
    std::ofstream(userHive, std::ios::binary) << "these are not the bytes of a registry hive";
    // Relocating again makes the next opening read the damaged file.
    reg::relocateHives(registry.folder()->host().string());

    const std::string path = (folder.host() / "prefs.xml").string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", path}, {"import", path}, {"import", "--atomic", path}, {"export"}}) {
        // 1 % size picks the second argument, or the first for the one-word export: for {"export"}
        // the index is 1 % 1 = 0.
        SCOPED_TRACE(arguments[0] + " " + arguments[1 % arguments.size()]);
        const QmPrefsOutcome outcome = runQmPrefs(arguments);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find("is damaged or is not a registry hive"), std::string::npos) << outcome.err;
        EXPECT_EQ(productValues(), machineBefore);
    }
}

}  // namespace
