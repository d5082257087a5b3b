// The whole program on the example file when our registry is in trouble: a hive another program
// holds locked, a damaged hive on either side, several programs creating a new registry at once,
// and what the hives look like on disk once the program has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "regfile/registry_file.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"
#include "support/posix/HiveLock.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// The example configuration file, two folders above the test data folder; every run of the program
// in this file imports it.
const fs::path kExample = fs::path(QM_TEST_DATA_DIR).parent_path().parent_path() / "examples/Quillmark_Preferences.xml";

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A file that does not exist counts as empty, so an absent log and an emptied log both give 0.
std::uintmax_t sizeOrZero(const fs::path& file) { return fs::exists(file) ? fs::file_size(file) : 0; }

// The program lies beside the test program: the program's own path is turned into a host path and
// its file name replaced.
fs::path programFile() {
    return fs::path(platform::hostPath(platform::programPath())).parent_path() / "RegisterQuillmark";
}

// The shell command that imports the example, its message boxes going to `errors`.
std::string importCommand(const fs::path& errors) {
    // The example's path as the program sees it, with backslashes in place of slashes, as a
    // Windows path is written.
    std::string example = platform::pathFromHost(kExample.string());
    std::replace(example.begin(), example.end(), '/', '\\');
    // Appended piece by piece: GCC 12 misreads a chain of temporaries here (-Wrestrict at -O3).
    std::string command = "'";
    // The option /IC is followed at once by the quoted path, with no blank between them; each path
    // sits in single quotes for the shell.
    command.append(programFile().string()).append("' /IC'").append(platform::expandFileName(example));
    // Standard error, where the program writes its message boxes, is redirected to the errors
    // file.
    command.append("' 2>'").append(errors.string()).append("'");
    return command;
}

// Runs the program on the example and gives what it wrote to standard error.
std::string runProgram(const TempFolder& scratch) {
    // Every call in a test writes the same errors file, and the redirection empties it each time.
    const fs::path errors = scratch.host() / "errors.txt";
    const std::string command = importCommand(errors);
    // EXPECT rather than ASSERT, so that the boxes are still read and returned when the program
    // fails.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readBytes(errors);
}

// Closes the hives' connections, as the end of a program does.
void closeHives(const TempRegistry& registry) { reg::relocateHives(registry.folder()->host().string()); }

// A hive's file in the registry's own folder, such as HKEY_CURRENT_USER.db.
fs::path hiveIn(const TempRegistry& registry, const char* file) { return registry.folder()->host() / file; }

// Every key and value below `path` of one root, as REGEDIT text.
void dumpTree(const reg::Key& key, reg::Root root, const std::string& path, std::string& text) {
    // Depth first: the key's own line, then its values, then each child in the order the registry
    // enumerates them, so two dumps of equal trees are equal texts.
    text += regfile::regFileKeyLine(root, path);
    std::vector<std::string> names;
    // An ASSERT here returns only from this call, so after a failure the text is cut short and no
    // longer matches.
    ASSERT_EQ(reg::valueNames(key, names).error, 0u);
    for (const std::string& name : names) {
        reg::Value value;
        ASSERT_EQ(reg::queryValue(key, name, value).error, 0u);
        text += regfile::regFileValueLines(name, value.type, value.data);
    }
    std::vector<std::string> children;
    ASSERT_EQ(reg::subKeyNames(key, children).error, 0u);
    for (const std::string& child : children) {
        reg::Key opened;
        ASSERT_EQ(reg::openKey(key, child, reg::kKeyRead, opened).error, 0u);
        // A child of the root gets no leading backslash: "" with "Software" gives "Software", and
        // "Software" with "X" gives "Software\X".
        dumpTree(opened, root, path.empty() ? child : path + "\\" + child, text);
    }
}

// The whole of one root, starting from its top with an empty path.
std::string dump(reg::Root root) {
    std::string text;
    dumpTree(reg::Key(root), root, "", text);
    return text;
}

// Each box ends with a line naming its buttons, "[OK]" here, so the count of these is the count of
// boxes; each search resumes one past the last match.
size_t boxCount(const std::string& errors) {
    size_t count = 0;
    for (size_t at = errors.find("[OK]"); at != std::string::npos; at = errors.find("[OK]", at + 1)) ++count;
    return count;
}

// Each test gets a new registry and a new scratch folder of its own.
class ProgramRegistry : public testing::Test {
protected:
    fs::path hive(const char* file) const { return hiveIn(registry, file); }
    std::string runProgram() { return ::runProgram(scratch); }
    void closeHives() { ::closeHives(registry); }

    TempRegistry registry;
    TempFolder scratch;
};

// First the live registry is dumped and the logs are checked; then only the main files are copied
// into another registry and dumped again.
TEST_F(ProgramRegistry, TheEndedProgramLeavesEachHiveWholeInItsFile) {
    EXPECT_EQ(runProgram(), "");
    const std::string user = dump(reg::Root::CurrentUser);
    const std::string machine = dump(reg::Root::LocalMachine);
    // The example writes thousands of bytes to the user hive, so a small dump means the import did
    // not arrive.
    ASSERT_GT(user.size(), 5000u);
    for (const char* file : {"HKEY_CURRENT_USER.db", "HKEY_LOCAL_MACHINE.db"}) {
        SCOPED_TRACE(file);
        // Once the program has ended, the log beside each hive is absent or empty, so whatever it
        // wrote is in the main file.
        EXPECT_EQ(sizeOrZero(hive(file).string() + "-wal"), 0u);
    }
    closeHives();

    // Only the main files are copied, never a log, so equal dumps show that each hive is whole in
    // its file.
    TempRegistry backup;
    for (const char* file : {"HKEY_CURRENT_USER.db", "HKEY_LOCAL_MACHINE.db"})
        fs::copy_file(hive(file), backup.folder()->host() / file);
    EXPECT_EQ(dump(reg::Root::CurrentUser), user);
    EXPECT_EQ(dump(reg::Root::LocalMachine), machine);
}

TEST_F(ProgramRegistry, AUserHiveHeldByAnotherProgramIsWaitedForOnce) {
    reg::Key key;
    // Creating a key makes the user hive exist on disk; closing the key and the hives releases
    // them before the lock is taken.
    ASSERT_EQ(reg::createKey(reg::Key(reg::Root::CurrentUser), "Software", reg::kKeyAllAccess, key).error, 0u);
    key.close();
    closeHives();
    const std::string before = dump(reg::Root::CurrentUser);
    std::string errors;
    {
        // Another holder keeps the user hive locked for the whole run; the lock and the
        // environment variable both end with the block.
        HiveLock other(hive("HKEY_CURRENT_USER.db").string());
        ASSERT_TRUE(other.held());
        ScopedEnvironment environment;
        // Set only for this run, in milliseconds, so that waiting for the busy hive stays short.
        environment.set("QM_REGISTRY_BUSY_MS", "50");
        errors = runProgram();
    }
    // Every write the lock refused is reported, and nothing reached the hive.
    EXPECT_GT(boxCount(errors), 10u) << errors;
    EXPECT_EQ(dump(reg::Root::CurrentUser), before);
    // The machine hive was not locked, so the import still reaches it.
    EXPECT_NE(dump(reg::Root::LocalMachine).find("Quillmark 4"), std::string::npos);
}

TEST(ProgramRegistryDamage, ADamagedHiveIsReportedAndLeftAsItIs) {
    struct Row {
        const char* name;
        const char* file;
        std::function<void(const TempRegistry&, const fs::path&)> spoil;
        const char* message;
    };
    // Each row spoils one hive in its own way and names the message the program must show for it.
    const Row rows[] = {
        {"a machine hive that is not one", "HKEY_LOCAL_MACHINE.db",
         [](const TempRegistry&, const fs::path& file) { std::ofstream(file) << "not a hive"; },
         "is damaged or is not a registry hive (error 1009)."},
        {"a user hive emptied while its log holds values", "HKEY_CURRENT_USER.db",
         [](const TempRegistry& registry, const fs::path& file) {
             reg::Key key;
             // A hundred values written through an open key go to the hive's log first.
             ASSERT_EQ(reg::createKey(reg::Key(reg::Root::CurrentUser), "Software", reg::kKeyAllAccess, key).error, 0u);
             for (int i = 0; i < 100; ++i)
                 ASSERT_EQ(reg::setValue(key, std::to_string(i), reg::kRegDword, std::string(4, '\1')).error, 0u);
             const fs::path log = file.string() + "-wal";
             const fs::path kept = file.string() + ".kept";
             // The log is copied while the key is still open, so the copy keeps the values;
             // closing the hives afterwards would empty the log.
             fs::copy_file(log, kept);
             key.close();
             closeHives(registry);
             // The main file is emptied and the copied log put back beside it: a hive of zero
             // bytes whose log holds values.
             fs::resize_file(file, 0);
             fs::rename(kept, log);
         },
         "is damaged or is not a registry hive (error 1015)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new registry, so the spoiling of one row cannot reach the next.
        TempRegistry registry;
        TempFolder scratch;
        const fs::path file = hiveIn(registry, row.file);
        row.spoil(registry, file);
        // The spoiled bytes are kept so that the program can be shown to have left both the hive
        // and its log unchanged.
        const std::string bytes = readBytes(file);
        const std::string log = readBytes(file.string() + "-wal");
        const std::string errors = runProgram(scratch);
        // The message names the hive by its host path.
        EXPECT_NE(errors.find("The registry hive \"" + file.string() + "\" " + row.message), std::string::npos)
            << errors;
        // Compared as flags: a failure would print the files whole.
        EXPECT_TRUE(readBytes(file) == bytes);
        EXPECT_TRUE(readBytes(file.string() + "-wal") == log);
    }
}

TEST_F(ProgramRegistry, FourProgramsCreatingANewRegistryAtOnceAllGetTheirValuesIn) {
    std::string expected;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path folder = registry.folder()->host() / std::to_string(round);
        // Each round uses a new folder, so four programs find no hives and all of them create the
        // registry at once.
        reg::relocateHives(folder.string());
        std::string command = "true";
        // The command is "true & c0 & c1 & c2 & c3; wait": three imports run in the background and
        // one in the foreground, and wait then lets all of them end.
        for (int i = 0; i < 4; ++i) command += " & " + importCommand(scratch.host() / ("errors" + std::to_string(i)));
        command += "; wait";
        // The status is that of wait, not of the programs, so the errors files below are what show
        // a failed import.
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(readBytes(scratch.host() / ("errors" + std::to_string(i))), "");
        const std::string now = dump(reg::Root::CurrentUser) + dump(reg::Root::LocalMachine);
        // The first round sets the expected trees, and every later round must match them.
        if (round == 0) expected = now;
        EXPECT_EQ(now, expected);
    }
    // A new registry into which a single program imports alone must give the same trees as the
    // four did together.
    TempRegistry single;
    EXPECT_EQ(runProgram(), "");
    EXPECT_EQ(dump(reg::Root::CurrentUser) + dump(reg::Root::LocalMachine), expected);
}

}  // namespace
