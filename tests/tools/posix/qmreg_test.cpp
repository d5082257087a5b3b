// qmreg as a process: import and export round trips, malformed files stopped at their bad line,
// and hives it cannot use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/registry.h"
#include "support/TempRegistry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Qmreg : public testing::Test {
protected:
    // Runs qmreg (next to this test program) with the arguments, each quoted for the shell.
    Outcome qmreg(const std::vector<std::string>& arguments) {
        const fs::path program = fs::path(platform::hostPath(platform::programPath())).parent_path() / "qmreg";
        std::string command = "'";
        command += program.string() + "'";
        for (const std::string& argument : arguments) command += " '" + argument + "'";
        const fs::path out = scratch.host() / "out";
        const fs::path err = scratch.host() / "err";
        command += " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path file = scratch.host() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    TempRegistry registry;
    TempFolder scratch;
};

TEST_F(Qmreg, ImportThenExportGivesTheEditorsText) {
    const std::string file =
        write("in.reg",
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\B]\r\n\"z\"=hex:0a,1b,2c\r\n"
              "@=\"d\"\r\n\"a\"=dword:2a\r\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\A]\r\n");
    ASSERT_EQ(qmreg({"import", file}).exitCode, 0);
    const Outcome exported = qmreg({"export", "HKEY_CURRENT_USER\\Software\\Velmora Labs"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\A]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\B]\n@=\"d\"\n\"a\"=dword:0000002a\n\"z\"=hex:0a,1b,2c\n\n");
}

TEST_F(Qmreg, EveryKindOfValueSurvivesAnExportAndImport) {
    ASSERT_EQ(qmreg({"import", QM_TOOLS_DATA_DIR "/interop.reg"}).exitCode, 0);
    const Outcome first = qmreg({"export"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string file = write("first.reg", first.out);

    TempRegistry fresh;
    ASSERT_EQ(qmreg({"import", file}).exitCode, 0);
    EXPECT_EQ(qmreg({"export"}).out, first.out);
    EXPECT_NE(first.out.find("[HKEY_LOCAL_MACHINE\\Software\\Velmora Labs\\Interop]\n\"Machine\"=dword:00000001\n"),
              std::string::npos);
}

TEST_F(Qmreg, AMalformedFileIsImportedUpToItsBadLineOnly) {
    const std::string before = write("before.reg",
                                     "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
                                     "\"kept\"=dword:1\n\"changed\"=dword:1\n");
    ASSERT_EQ(qmreg({"import", before}).exitCode, 0);
    const std::string bad = write("bad.reg",
                                  "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
                                  "\"changed\"=dword:2\n\"broken\"=hex:0a,\\\n  zz\n\"after\"=dword:3\n");
    const Outcome run = qmreg({"import", bad});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(bad + ":5: "), std::string::npos) << run.err;
    EXPECT_EQ(qmreg({"export", "HKEY_CURRENT_USER\\Software\\Velmora Labs\\K"}).out,
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
              "\"changed\"=dword:00000002\n\"kept\"=dword:00000001\n\n");
}

TEST_F(Qmreg, FailuresAreReportedWithoutOutput) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::string hive = (registry.folder()->host() / "HKEY_LOCAL_MACHINE.db").string();
    std::ofstream(hive) << "not a hive";
    const Row rows[] = {
        {"missing key", {"export", "HKEY_CURRENT_USER\\Software\\Nothing"}, "does not exist (error 2)"},
        {"unknown root", {"export", "HKEY_USERS\\x"}, "must start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE"},
        {"missing file", {"import", (scratch.host() / "none.reg").string()}, "cannot open the file"},
        {"a hive that is not one", {"export", "HKEY_LOCAL_MACHINE\\Software"}, "not a registry hive (error 1009)"},
        {"no command", {}, "usage: qmreg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = qmreg(row.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(readBytes(hive), "not a hive");
}

}  // namespace
