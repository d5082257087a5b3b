// POSIX side of the shell folders: where each CSIDL folder lies on the host, the XDG user folders
// file, and the QM_CSIDL_<number> overrides.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/posix/xdg_user_dirs.h"
#include "platform/shell_folders.h"
#include "support/TempFolder.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

// A home folder of its own, with no XDG variables from the machine running the tests.
class HostFolders : public testing::Test {
protected:
    // The fixture points HOME at a fresh temporary folder and clears every variable the folder
    // lookup reads, so results depend only on what each test sets. Members are built before this
    // body runs, so folder_ already exists when home() is called here.
    HostFolders() {
        env_.set("HOME", home());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR",
                                 "XDG_PUBLICSHARE_DIR", "TMPDIR"})
            env_.unset(name);
        // Each QM_CSIDL_<n> with n from 0 to 255 that the environment holds is removed; numbers
        // above 255 are not checked.
        for (int csidl = 0; csidl < 256; ++csidl)
            if (std::getenv(("QM_CSIDL_" + std::to_string(csidl)).c_str()))
                env_.unset("QM_CSIDL_" + std::to_string(csidl));
    }

    std::string home() const { return folder_.host().string(); }
    // Joins a path below the temporary home in host form and converts it with pathFromHost, the
    // form that specialFolderPath returns.
    std::string inHome(const std::string& relative) const { return platform::pathFromHost(home() + "/" + relative); }

    TempFolder folder_;
    ScopedEnvironment env_;
};

// Folders tied to HOME follow the temporary home. The three machine-wide folders come back at
// fixed host places whatever HOME is, e.g. /var/lib as Z:\var\lib.
TEST_F(HostFolders, EachFolderHasItsHostPlace) {
    const struct {
        const char* name;
        int csidl;
        std::string expected;
    } rows[] = {
        {"desktop", platform::kCsidlDesktop, inHome("Desktop")},
        {"documents", platform::kCsidlPersonal, inHome("Documents")},
        {"roaming application data", platform::kCsidlAppData, inHome(".config")},
        {"local application data", platform::kCsidlLocalAppData, inHome(".local/share")},
        {"common application data", platform::kCsidlCommonAppData, "Z:\\var\\lib"},
        {"program files", platform::kCsidlProgramFiles, "Z:\\opt"},
        {"common files", platform::kCsidlProgramFilesCommon, "Z:\\usr\\local\\lib"},
        {"common documents", platform::kCsidlCommonDocuments, inHome("Public")},
        {"the profile", 40, platform::pathFromHost(home())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::specialFolderPath(row.csidl), row.expected);
    }
}

// A base variable counts only when it is absolute: "relative/data" is passed over, and local
// application data falls back to .local/share under HOME.
TEST_F(HostFolders, BaseFolderVariablesCountWhenAbsolute) {
    env_.set("XDG_CONFIG_HOME", "/srv/conf");
    env_.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlAppData), "Z:\\srv\\conf");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlLocalAppData), inHome(".local/share"));
}

// The variable wins over the file, and once it is unset the file's line is used. "$HOME" in the
// file expands against the temporary home. The .config folder must exist before writeFile puts
// user-dirs.dirs in it.
TEST_F(HostFolders, UserFoldersComeFromTheVariableThenTheUserDirsFile) {
    std::filesystem::create_directories(folder_.host() / ".config");
    folder_.writeFile(".config\\user-dirs.dirs",
                      "# written by the desktop\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_DOCUMENTS_DIR=\"/data/docs\"\n");
    env_.set("XDG_DOCUMENTS_DIR", "/elsewhere/docs");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlDesktop), inHome("Schreibtisch"));
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlPersonal), "Z:\\elsewhere\\docs");
    env_.unset("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlPersonal), "Z:\\data\\docs");
}

// An override is keyed by the folder's number: 5 replaces documents. An empty value for 0 makes
// the desktop an empty string rather than its default. Folder 4 has no row in the table above yet
// still gets a place. The 0x8000 bit on the number is set aside, so it gives the same folder as 5.
TEST_F(HostFolders, AnOverrideReplacesOrRemovesAnyFolder) {
    env_.set("QM_CSIDL_5", "/mnt/papers");
    env_.set("QM_CSIDL_0", "");
    env_.set("QM_CSIDL_4", "/var/spool/printers");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlPersonal), "Z:\\mnt\\papers");
    EXPECT_EQ(platform::specialFolderPath(platform::kCsidlDesktop), "");
    EXPECT_EQ(platform::specialFolderPath(4), "Z:\\var\\spool\\printers");
    EXPECT_EQ(platform::specialFolderPath(0x8000 | platform::kCsidlPersonal), "Z:\\mnt\\papers");
}

// tempPath always ends in one separator: "/var/tmp/" gives one trailing backslash, not two. An
// empty TMPDIR counts as unset and gives the /tmp default.
TEST_F(HostFolders, TempPathFollowsTmpdir) {
    EXPECT_EQ(platform::tempPath(), "Z:\\tmp\\");
    env_.set("TMPDIR", "/var/tmp/");
    EXPECT_EQ(platform::tempPath(), "Z:\\var\\tmp\\");
    env_.set("TMPDIR", "");
    EXPECT_EQ(platform::tempPath(), "Z:\\tmp\\");
}

// Each row is read with "/home/ann" as HOME. Only a quoted value that is absolute or starts with
// exactly $HOME counts. The last valid line wins, and an invalid line after a valid one leaves the
// valid one in force. A trailing CR is dropped.
TEST(XdgUserDirs, ReadsTheLinesOfTheFormatOnly) {
    const struct {
        const char* name;
        const char* text;
        std::optional<std::string> expected;
    } rows[] = {
        {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", "/home/ann/Desk"},
        {"the home folder itself", "XDG_DESKTOP_DIR=\"$HOME\"", "/home/ann"},
        {"absolute", "XDG_DESKTOP_DIR=\"/data/Desk top\"", "/data/Desk top"},
        {"blanks around the equals sign", "  XDG_DESKTOP_DIR = \"/d\"", "/d"},
        {"escaped characters", "XDG_DESKTOP_DIR=\"/a\\\"b\\\\c\"", "/a\"b\\c"},
        {"the last line wins", "XDG_DESKTOP_DIR=\"/one\"\nXDG_DESKTOP_DIR=\"/two\"\n", "/two"},
        {"another variable", "XDG_DOCUMENTS_DIR=\"/docs\"", std::nullopt},
        {"a longer variable name", "XDG_DESKTOP_DIRS=\"/d\"", std::nullopt},
        {"a comment", "# XDG_DESKTOP_DIR=\"/d\"", std::nullopt},
        {"relative folders are not allowed", "XDG_DESKTOP_DIR=\"Desk\"", std::nullopt},
        {"another variable than HOME", "XDG_DESKTOP_DIR=\"$HOMEDIR/x\"", std::nullopt},
        {"no quotes", "XDG_DESKTOP_DIR=/d", std::nullopt},
        {"an unterminated quote", "XDG_DESKTOP_DIR=\"/d", std::nullopt},
        {"a bad line does not hide a good one", "XDG_DESKTOP_DIR=\"/d\"\nXDG_DESKTOP_DIR=\"x", "/d"},
        {"CR LF lines", "XDG_DESKTOP_DIR=\"/d\"\r\n", "/d"},
        {"empty", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::posix::findUserDir(row.text, "XDG_DESKTOP_DIR", "/home/ann"), row.expected);
    }
}

}  // namespace
