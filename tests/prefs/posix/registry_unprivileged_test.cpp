// A user who may not write the machine hive, for real: this program runs itself again as an
// unprivileged user. The machine hive stays readable in every journal state and is never
// changed; machine-scope settings go to the user's hive, layered over the machine's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dialogs.h"
#include "platform/error_codes.h"
#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "prefs/RegistryHandle.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

constexpr char kChildVariable[] = "QM_TEST_UNPRIVILEGED_CHILD";
const std::string kKey = std::string(kTestCompanyKey) + "\\Quillmark 4\\Settings";

std::string dword(uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// The child's checks; each failure is one line on standard error.
int runChild() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "child: %s\n", what);
            ++failures;
        }
    };
    platform::setMessageBoxHook([&](const platform::MessageBoxCall& box) {
        std::fprintf(stderr, "child: unexpected box %s\n", box.text.c_str());
        ++failures;
        return platform::kIdOk;
    });

    const reg::Key machine(reg::Root::LocalMachine);
    reg::Key key;
    reg::Value value;
    check(reg::openKey(machine, kKey, reg::kKeyRead, key).ok(), "the machine key opens for reading");
    check(reg::queryValue(key, "Shared", value).ok() && value.data == dword(5), "the machine value reads");
    reg::Key refused;
    check(reg::openKey(machine, kKey, reg::kKeyAllAccess, refused).error == platform::kErrorAccessDenied,
          "opening the machine key for writing is denied");
    check(reg::createKey(machine, kKey + "\\New", reg::kKeyAllAccess, refused).error == platform::kErrorAccessDenied,
          "creating a machine key is denied");
    check(!RegKeyWritable(kKey, reg::Root::LocalMachine), "the machine key is not writable");

    TConfigBase store;
    check(store.OpenPref(cfgPerMachine, kKey, true, false), "the machine-scope open succeeds");
    check(store.UserReg != nullptr, "the open is layered");
    store.SetPrefInteger("Settings", "Shared", 5);
    store.SetPrefInteger("Settings", "Mine", 7);
    store.ClosePref();
    return failures == 0 ? 0 : 1;
}

const bool kIsChild = [] {
    if (std::getenv(kChildVariable)) std::_Exit(runChild());
    return false;
}();

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<reg::Value> stored(reg::Root root, const std::string& name) {
    reg::Key key;
    reg::Value value;
    if (!reg::openKey(reg::Key(root), kKey, reg::kKeyRead, key).ok() || !reg::queryValue(key, name, value).ok())
        return std::nullopt;
    return value;
}

TEST(RegistryUnprivileged, AUserWhoMayNotWriteTheMachineHiveReadsItAndWritesTheirOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "platform: starting a process as another user needs root";
    TempRegistry registry;
    // The folder stays the owner's: the child can create no file there, so it depends on the
    // files it finds (as with a machine hive in a system folder).
    const fs::path folder = registry.folder()->host();
    const fs::path child = folder / "child";
    fs::copy_file("/proc/self/exe", child);
    fs::permissions(child, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

    {
        reg::Key key;
        ASSERT_EQ(reg::createKey(reg::Key(reg::Root::LocalMachine), kKey, reg::kKeyAllAccess, key).error, 0u);
        ASSERT_EQ(reg::setValue(key, "Shared", reg::kRegDword, dword(5)).error, 0u);
    }
    const fs::path machineHive = reg::hiveLocation(reg::Root::LocalMachine);
    const fs::path userHive = reg::hiveLocation(reg::Root::CurrentUser);

    struct Row {
        const char* name;
        const char* prepare;  // a shell command run on the machine hive before the child
    };
    const Row rows[] = {
        {"WAL with its side files", "true"},
        {"WAL without its side files", "rm -f \"$HIVE-wal\" \"$HIVE-shm\""},
        {"rollback journal", "sqlite3 \"$HIVE\" 'PRAGMA journal_mode = DELETE' >/dev/null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh user hive, with its side files, handed to the child's user.
        reg::relocateHives(folder.string());
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(userHive.string() + suffix);
        {
            reg::Key key;
            ASSERT_EQ(reg::createKey(reg::Key(reg::Root::CurrentUser), kKey, reg::kKeyAllAccess, key).error, 0u);
        }
        reg::relocateHives(folder.string());  // no connection of ours stays open on the hives
        for (const char* suffix : {"", "-wal", "-shm"})
            ASSERT_EQ(::chown((userHive.string() + suffix).c_str(), 65534, 65534), 0) << suffix;

        const std::string prepare = std::string("HIVE='") + machineHive.string() + "'; " + row.prepare;
        ASSERT_EQ(std::system(prepare.c_str()), 0);
        const std::string machineBefore = readBytes(machineHive);

        const fs::path output = folder / "child.out";
        const std::string command = std::string(kChildVariable) + "=1 setpriv --reuid=65534 --regid=65534 " +
                                    "--clear-groups '" + child.string() + "' >'" + output.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readBytes(output);

        EXPECT_EQ(readBytes(machineHive), machineBefore);
        EXPECT_EQ(stored(reg::Root::CurrentUser, "Mine")->data, dword(7));
        EXPECT_FALSE(stored(reg::Root::CurrentUser, "Shared"));
        EXPECT_FALSE(stored(reg::Root::LocalMachine, "Mine"));
        EXPECT_FALSE(stored(reg::Root::LocalMachine, "amdk328wlskdjf"));
    }
}

}  // namespace
