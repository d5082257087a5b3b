// The main form: options read from the raw command line, the configuration file's resolution,
// and the form's creation and destruction.
#include <gtest/gtest.h>

#include "app/Main.h"
#include "globals/EventLog.h"
#include "globals/TextRoutines.h"
#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "settings/ConfigManager.h"

namespace {

// The trailing blank lets a row's arguments be appended directly to the program path.
constexpr char kProgram[] = "C:\\Tools\\RegisterQuillmark.exe ";

struct CommandLineCase {
    const char* name;
    std::string arguments;  // after the program path
    std::string configFile;
    std::string installPath;
    // Expectations that depend on where the test runs write {cwd}. It is replaced with
    // currentFolder() before the comparison.
    std::string resolved;  // "{cwd}" stands for the current folder with its final backslash
};

// The backslash is added only when it is missing, so {cwd} is always followed directly by the rest
// of the expected path.
std::string currentFolder() {
    const std::string folder = platform::currentDirectory();
    return folder.back() == '\\' ? folder : folder + "\\";
}

// The form reads options from the raw line it is built from, and also receives each split argument
// through ParseParam. The rows show which reading wins, for example blanks kept without quotes and
// a closing quote left in place.
TEST(MainWin, CommandLineTable) {
    const CommandLineCase cases[] = {
        {"no arguments", "", "", "", ""},
        {"lower-case option", "/icprefs.xml", "prefs.xml", "", "prefs.xml"},
        {"blanks without quotes come from the raw line", "/ICD:\\Setup Files\\prefs.xml", "D:\\Setup Files\\prefs.xml",
         "", "D:\\Setup Files\\prefs.xml"},
        {"quoted value stops before the next option",
         "/IC\"D:\\Setup Files\\prefs.xml\" /IPD:\\Program Files\\Quillmark 4\\", "\"D:\\Setup Files\\prefs.xml\"",
         "D:\\Program Files\\Quillmark 4\\", "D:\\Setup Files\\prefs.xml"},
        {"whole argument quoted keeps the closing quote", "\"/ICD:\\Setup Files\\prefs.xml\"",
         "D:\\Setup Files\\prefs.xml\"", "", "D:\\Setup Files\\prefs.xml\""},
        {"forward slash cuts the value", "/ICD:/cfg/prefs.xml", "D:", "", "D:"},
        {"bare name in the folder of /IP", "/ICprefs.xml /IPD:\\Program Files\\Quillmark 4\\Quillmark.exe", "prefs.xml",
         "D:\\Program Files\\Quillmark 4\\Quillmark.exe", "D:\\Program Files\\Quillmark 4\\prefs.xml"},
        {"/IP without final backslash drops its last part", "/ICprefs.xml /IPD:\\Program Files\\Quillmark 4",
         "prefs.xml", "D:\\Program Files\\Quillmark 4", "D:\\Program Files\\prefs.xml"},
        {"/IP of a drive", "/ICprefs.xml /IPD:", "prefs.xml", "D:", "D:\\prefs.xml"},
        {"folder part keeps /IP away", "/ICcfg\\prefs.xml /IPD:\\Program Files\\", "cfg\\prefs.xml",
         "D:\\Program Files\\", "cfg\\prefs.xml"},
        {"quoted /IP is not unquoted", "/ICprefs.xml /IP\"D:\\Program Files\\Quillmark 4\\\"", "prefs.xml",
         "\"D:\\Program Files\\Quillmark 4\\\"", "{cwd}\"D:\\Program Files\\Quillmark 4\\prefs.xml"},
        {"option given twice takes the first value", "/ICfirst.xml /ICsecond.xml", "first.xml", "", "first.xml"},
        {"doubled quotes inside a quoted value", "/IC\"a \"\"q\"\" b.xml\"", "\"a \"\"q\"\" b.xml\"", "",
         "a \"q\" b.xml"},
        {"quote never closed", "/IC\"D:\\x y.xml", "\"D:\\x y.xml", "", "D:\\x y.xml"},
        {"option letters only after quote removal", "/\"IC\"prefs.xml", "", "", ""},
        {"options glued together", "/ICx.xml/IPD:\\y\\", "x.xml", "", "x.xml"},
        {"other arguments are ignored", "-v /X /IPD:\\a\\ /Q", "", "D:\\a\\ ", ""},
        {"trailing blanks and tabs are trimmed", "/IC  a.xml \t", "a.xml", "", "a.xml"},
    };
    for (const CommandLineCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Argument 0 of the split line is the program path, so ParseParam receives only the
        // arguments after it.
        TMainWin form(kProgram + row.arguments);
        const std::vector<std::string> arguments = platform::splitCommandLine(kProgram + row.arguments);
        for (size_t i = 1; i < arguments.size(); ++i) form.ParseParam(arguments[i]);
        EXPECT_EQ(form.configFile(), row.configFile);
        EXPECT_EQ(form.installPath(), trimControls(row.installPath));
        // resolveConfigFile is checked only for rows that name a configuration file.
        if (!row.configFile.empty()) {
            EXPECT_EQ(form.resolveConfigFile(), ReplaceAll(row.resolved, "{cwd}", currentFolder()));
        }
    }
}

TEST(MainWin, FormCreateDoesTheJobAndAsksToEnd) {
    {
        // The configuration file does not exist, yet FormCreate is still expected to create
        // ConfigMgr and to request the application's end.
        TMainWin form(std::string(kProgram) + "/ICZ:\\no\\such\\file.xml");
        form.FormCreate(&form);
        EXPECT_NE(ConfigMgr, nullptr);
        EXPECT_TRUE(platform::application::terminated());
        // run is called with the end already requested. FormDestroy is then expected to set
        // ConfigMgr back to null.
        platform::application::run();
        form.FormDestroy(&form);
        EXPECT_EQ(ConfigMgr, nullptr);
    }
    // Leaving the scope destroys the form, and ConfigMgr is expected to stay null afterwards.
    EXPECT_EQ(ConfigMgr, nullptr);
}

// The event log reads its switches from the catalogue that the form creates, and from no other.
TEST(MainWin, FormCreateConnectsTheEventLog) {
    // The global switches are saved and cleared, so connected can only become true through
    // FormCreate.
    const EventLogSwitches saved = eventLogSwitches;
    eventLogSwitches = {};
    TMainWin form(kProgram);
    form.FormCreate(&form);
    platform::application::run();
    // Each switch is tested for being set before it is called.
    const bool connected =
        eventLogSwitches.LogUnusualEvents && eventLogSwitches.LogDebugEvents && eventLogSwitches.DisableLogging;
    const bool offAtStart = connected && !eventLogSwitches.LogUnusualEvents() && !eventLogSwitches.LogDebugEvents();
    // Changing the catalogue after the switches were read shows whether the switches read it live.
    ConfigMgr->LogUnusualEvents = true;
    ConfigMgr->LogDebugEvents = true;
    const bool followsTheCatalogue =
        connected && eventLogSwitches.LogUnusualEvents() && eventLogSwitches.LogDebugEvents();
    form.FormDestroy(&form);
    // After FormDestroy the switch is still set but reads false, because there is no catalogue
    // left to follow.
    const bool offWithoutCatalogue = connected && !eventLogSwitches.LogUnusualEvents();
    // The values are gathered first and checked only after the global switches are restored.
    eventLogSwitches = saved;
    EXPECT_TRUE(connected);
    EXPECT_TRUE(offAtStart);
    EXPECT_TRUE(followsTheCatalogue);
    EXPECT_TRUE(offWithoutCatalogue);
}

}  // namespace
