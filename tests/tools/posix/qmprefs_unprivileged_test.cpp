// qmprefs run by a user who may not write the machine hive (this needs root to start it as
// another user): machine-scope values are reported in the user's hive, with a warning, and the
// import puts them there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../qmprefs_support.h"
#include "platform/files.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

constexpr uid_t kNobody = 65534;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QmPrefsUnprivileged, MachineScopeLandsInTheUsersHiveWithAWarning) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs root";
    TempRegistry registry;
    const fs::path folder = registry.folder()->host();
    const fs::path program = folder / "qmprefs";
    fs::copy_file(fs::path(platform::hostPath(platform::programPath())).parent_path() / "qmprefs", program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = folder / "prefs.xml";
    std::ofstream(file) << prefsDocument(
        "<PerMachine><Network><Proxy type=\"string\">p</Proxy></Network></PerMachine>");
    fs::permissions(file, fs::perms::owner_all | fs::perms::others_read);

    // Both hives made by us; the user's handed to the other user, the machine's left to us.
    putValue(reg::Root::LocalMachine, "General", "Kept", reg::kRegDword, dwordData(1));
    putValue(reg::Root::CurrentUser, "General", "Kept", reg::kRegDword, dwordData(1));
    reg::relocateHives(folder.string());  // no connection of ours stays open on the hives
    const std::string userHive = reg::hiveLocation(reg::Root::CurrentUser);
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chown((userHive + suffix).c_str(), kNobody, kNobody), 0);

    struct Row {
        const char* command;
        const char* line;
        int exitCode;
    };
    for (const Row& row : {Row{"check", "create PerMachine HKCU Network \"Proxy\" string = \"p\"\n", 2},
                           Row{"import", "create PerMachine HKCU Network \"Proxy\" string = \"p\"\n", 2},
                           Row{"check", "same   PerMachine HKCU Network \"Proxy\" string = \"p\"\n", 0}}) {
        SCOPED_TRACE(row.command);
        const fs::path output = folder / "out";
        const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" + program.string() + "' " +
                                    row.command + " '" + file.string() + "' >'" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = readText(output);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.exitCode) << text;
        EXPECT_NE(text.find(row.line), std::string::npos) << text;
        EXPECT_NE(text.find("warning: machine-scope values land in the user's hive"), std::string::npos) << text;
    }
    reg::relocateHives(folder.string());
    EXPECT_EQ(productValues(), (std::vector<std::string>{
                                   "HKCU|General|Kept|4|01000000",
                                   "HKCU|Network|Proxy|1|7000",
                                   "HKLM|General|Kept|4|01000000",
                               }));
}

}  // namespace
