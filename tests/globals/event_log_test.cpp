// The event log: its entries, its file names, the separator, the message to the main form, the
// six attempts and the failure dialog with its question, and the folder chain it creates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "app/Main.h"
#include "globals/DateTimeFormat.h"
#include "globals/EventLog.h"
#include "globals/ForceDirectories.h"
#include "globals/StartupGlobals.h"
#include "globals/locale_patterns.h"
#include "platform/application.h"
#include "platform/error_codes.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "settings/ConfigManager.h"
#include "settings/SectionNames.h"
#include "support/FixedClock.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformConditions.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

// The fixed moment the FixedClock starts at; its last field, 45, is the milliseconds that the
// "zzz" pattern prints as 045 in the expected timestamps below.
const platform::LocalDateTime kNow{2022, 7, 15, 17, 23, 37, 45};
// The separator entry as it lands in the file: a CRLF and then 132 dashes. LogEvent adds its own
// line end after it, so a file that opens with the separator starts with an empty line and then
// the dash line.
const std::string kSeparator = "\r\n" + std::string(132, '-');

// Reads the whole file in binary mode so CRLF pairs compare byte for byte. It returns nullopt when
// the file cannot be opened, so a check can tell a file that was never written from an empty one.
std::optional<std::string> fileText(const std::string& path) {
    std::ifstream file(platform::hostPath(path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One call received by the recording main form, kept in arrival order. The tests count these to
// learn how many entries LogEvent handled.
struct SentMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Logging on (the log connected to the catalogue as at start-up), a fixed clock, the United
// States English patterns, a main form that records what it is sent, and the log's process-wide
// values restored afterwards.
class EventLog : public testing::Test {
protected:
    // Each process-wide value is saved before it is changed, so the destructor can put it back.
    // ConfigMgr is created and connected to the log before logging is switched on. The log file is
    // pointed into the test's own temporary folder.
    EventLog()
        : savedPatterns_(processDateTimePatterns()),
          savedFileName_(EventLogFileName),
          savedTimeFormat_(EventLogTimeFormat),
          savedSeparator_(LogSeparatorPending),
          savedSwitches_(eventLogSwitches) {
        // Fixed locale patterns make the default timestamp pattern predictable;
        // EntriesAreAppendedWithTheirTimestamps compares a full long-date entry against them.
        setProcessDateTimePatterns(patternsOf("en-US"));
        ConfigMgr = std::make_unique<TConfigManager>();
        connectEventLog();
        ConfigMgr->LogUnusualEvents = true;
        EventLogFileName = folder.path("events.log");
        EventLogTimeFormat = "yyyy-mm-dd hh:nn:ss.zzz";
        // No separator unless a test asks for one, so the first entry of each test is written
        // alone.
        LogSeparatorPending = false;
        // Every message is recorded and answered with 0. The tests use sent.size() as the count of
        // entries the log handled, including separators and failed writes.
        platform::application::setMainForm([this](uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            sent.push_back({message, wParam, lParam});
            return 0;
        });
    }
    // The main form is detached first because its callback captures this. ConfigMgr is then
    // dropped before the log's globals are restored.
    ~EventLog() override {
        platform::application::setMainForm(nullptr);
        ConfigMgr.reset();
        eventLogSwitches = savedSwitches_;
        EventLogFileName = savedFileName_;
        EventLogTimeFormat = savedTimeFormat_;
        LogSeparatorPending = savedSeparator_;
        setProcessDateTimePatterns(savedPatterns_);
    }

    // The dialog text after six failures to write Entry to File, each with the same error.
    static std::string failureText(const std::string& entry, const std::string& file, uint32_t error) {
        // Builds the expected dialog body from the system text of one error. That text appears
        // once in the body and again on five numbered lines. For error text T the result ends
        // "error:\r\n  T\r\n" followed by "\r\n#1:    T" through "\r\n#5:    T".
        const std::string text = platform::errorMessage(error);
        std::string expected = "LogEvent Error: Could not write message:\r\n  " + entry +
                               "\r\n\r\nto the file: " + file + "\r\n\r\ndue to the following error:\r\n  " + text +
                               "\r\n";
        for (int attempt = 1; attempt <= 5; ++attempt) expected += "\r\n#" + std::to_string(attempt) + ":    " + text;
        return expected;
    }

    // Every log file a test writes lives here and is removed with the folder.
    TempFolder folder;
    // Set to kNow; it also records each sleep requested during write retries, which
    // SixFailedAttemptsEndInTheDialog checks.
    FixedClock clock{kNow};
    std::vector<SentMessage> sent;

private:
    // The process-wide values taken over by the constructor, restored one by one in the
    // destructor.
    DateTimePatterns savedPatterns_;
    std::string savedFileName_;
    std::string savedTimeFormat_;
    bool savedSeparator_;
    EventLogSwitches savedSwitches_;
};

// Each row writes one entry with its own time format. The row "a blank message is an empty line"
// shows that a message of only blanks and line ends is written as a bare CRLF, without the
// timestamp even though one was asked for. An empty format selects the default pattern.
TEST_F(EventLog, EntriesAreAppendedWithTheirTimestamps) {
    struct Row {
        const char* name;
        std::string message;
        bool withTimestamp;
        std::string format;
        std::string expected;
    };
    const Row rows[] = {
        {"timestamped", "Started", true, "yyyy-mm-dd hh:nn:ss.zzz", "2022-07-15 17:23:37.045: Started\r\n"},
        {"without timestamp", "Started", false, "yyyy-mm-dd", "Started\r\n"},
        {"the message is not trimmed", "  two\r\nlines  ", true, "hh:nn", "17:23:   two\r\nlines  \r\n"},
        {"a blank message is an empty line", " \t\r\n", true, "yyyy", "\r\n"},
        {"the default pattern carries milliseconds", "x", true, "", "Friday, July 15, 2022 5:23:37:045 PM: x\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A separate file per row keeps one row's appended text out of the next row's expected
        // contents.
        EventLogFileName = folder.path(std::string(row.name) + ".log");
        EventLogTimeFormat = row.format;
        LogEvent(row.message, row.withTimestamp);
        EXPECT_EQ(fileText(EventLogFileName), row.expected);
    }
    // Logging with an empty format stores the default in EventLogTimeFormat: the locale's long
    // date plus " h:mm:ss:zzz AMPM". Later entries reuse this stored value instead of an empty
    // one.
    EXPECT_EQ(EventLogTimeFormat, processDateTimePatterns().longDate + " h:mm:ss:zzz AMPM") << "the default is kept";
    // Five rows, five entries, five messages to the main form; the payload is checked on the first
    // message only.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].message, 33772u);
    EXPECT_EQ(sent[0].wParam, 2u);
    EXPECT_EQ(sent[0].lParam, 0);
}

// With unusual events off, LogEvent does nothing even though debug events are on. It writes no
// file, sends no message, and leaves a pending separator pending.
TEST_F(EventLog, OffWritesNothingAndSendsNothing) {
    ConfigMgr->LogUnusualEvents = false;
    ConfigMgr->LogDebugEvents = true;
    LogSeparatorPending = true;
    LogEvent("x", true);
    EXPECT_FALSE(platform::fileExists(EventLogFileName));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(LogSeparatorPending);

    // ForceDirectoriesEx still creates a nested chain when logging is off.
    EXPECT_TRUE(ForceDirectoriesEx(folder.path("a\\b")));
    EXPECT_TRUE(platform::directoryExists(folder.path("a\\b")));
}

// A pending separator is written once, before the first entry, and the flag is cleared. That makes
// three entries in all, hence three messages.
TEST_F(EventLog, TheSeparatorComesFirstOnce) {
    LogSeparatorPending = true;
    LogEvent("first", false);
    LogEvent("second", false);
    EXPECT_EQ(fileText(EventLogFileName), kSeparator + "\r\nfirst\r\nsecond\r\n");
    EXPECT_FALSE(LogSeparatorPending);
    EXPECT_EQ(sent.size(), 3u) << "the separator is an entry of its own";
}

// A <pattern/> tag in the stored name is formatted with the clock's time on every write. Moving
// the clock one second past midnight sends the second entry to a new file, while EventLogFileName
// keeps the tag.
TEST_F(EventLog, ADateTagGivesOneFilePerDay) {
    EventLogFileName = folder.path("Run_<yyyymmdd/>.log");
    LogEvent("one", false);
    clock.set({2022, 7, 16, 0, 0, 1, 0});
    LogEvent("two", false);
    EXPECT_EQ(fileText(folder.path("Run_20220715.log")), "one\r\n");
    EXPECT_EQ(fileText(folder.path("Run_20220716.log")), "two\r\n");
    EXPECT_EQ(EventLogFileName, folder.path("Run_<yyyymmdd/>.log")) << "the tag stays in the stored name";
}

// Rows trace ResolveLogFileName. Every copy of the first tag is replaced by its formatted pattern;
// a tag with a different pattern stays literal. A "/>" before any "<" means no tag, and the empty
// tag "</>" formats with the pattern "c".
TEST_F(EventLog, FileNames) {
    struct Row {
        const char* name;
        std::string stored;
        std::string expected;
    };
    const Row rows[] = {
        {"no tag", "D:\\Logs\\run.log", "D:\\Logs\\run.log"},
        {"every copy of the tag", "<yy/>\\a<yy/>.log", "22\\a22.log"},
        {"only the first tag's pattern", "<yy/>-<mm/>.log", "22-<mm/>.log"},
        {"close before open", "a/>b<c", "a/>b<c"},
        {"empty tag", "a</>b", "a" + formatDateTime("c", kNow) + "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResolveLogFileName(row.stored), row.expected);
    }
    // The folder, the program name and the suffix are joined with a ".log" extension. A backslash
    // is inserted only when the folder lacks one, so both spellings give the same name.
    EXPECT_EQ(GetEventLogFileName("D:\\Logs", "Setup.exe", "_Run"), "D:\\Logs\\Setup.exe_Run.log");
    EXPECT_EQ(GetEventLogFileName("D:\\Logs\\", "Setup.exe", "_Run"), "D:\\Logs\\Setup.exe_Run.log");
    // An empty suffix falls back to the default name, the same one returned for all-empty
    // arguments. That name ends in a fixed vendor folder and the running program's file name plus
    // "_Events.log".
    const std::string fallback = GetEventLogFileName("D:\\Logs", "Setup.exe", "");
    EXPECT_EQ(fallback, GetEventLogFileName("", "", ""));
    const std::string tail = "\\Velmora Labs\\" + programFileName() + "_Events.log";
    EXPECT_EQ(fallback.substr(fallback.size() - tail.size()), tail);
    // The running program is the test binary, so the default name carries that binary's file name.
    EXPECT_NE(programFileName().find("globals_tests"), std::string::npos);
}

// FormCreate points the log at the default file name and leaves the time format empty, so the
// first entry picks the locale default.
TEST_F(EventLog, StartUpTakesTheLogFromTheCatalogue) {
    TMainWin form("RegisterQuillmark.exe");
    form.FormCreate(&form);
    EXPECT_EQ(EventLogFileName, GetEventLogFileName("", "", ""));
    EXPECT_EQ(EventLogTimeFormat, "");
    form.FormDestroy(&form);
    platform::application::run();  // takes the quit request the form posted
}

// The event log never creates its folder: every attempt fails, then the dialog tells the user.
TEST_F(EventLog, SixFailedAttemptsEndInTheDialog) {
    EventLogFileName = folder.path("missing\\events.log");
    MessageBoxRecorder boxes(platform::kIdNo);
    LogEvent("lost", false);
    // Six attempts mean five waits, one between each pair of attempts, each 10 longer than the one
    // before.
    EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{10, 20, 30, 40, 50}));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const platform::MessageBoxCall& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, programFileName() + " LogEvent Error");
    EXPECT_EQ(box.text, failureText("lost", EventLogFileName, platform::kErrorPathNotFound) +
                            "\r\n\r\nYou may need to disable logging in order to run Quillmark. "
                            "Disable \"Log Unusual Events\"?");
    // A question gets Yes/No buttons and a warning icon; without a question the box is OK with an
    // error icon, as the next test shows.
    EXPECT_EQ(box.style, platform::kMbYesNo | platform::kMbIconWarning | platform::kMbSetForeground);
    EXPECT_EQ(box.owner, platform::BoxOwner::ApplicationWindow);
    EXPECT_TRUE(ConfigMgr->LogUnusualEvents) << "No changes nothing";
    // A failed write still counts as an entry sent to the main form.
    EXPECT_EQ(sent.size(), 1u) << "the main form hears of the failed entry too";
    // LogEvent never creates the missing folder; only ForceDirectoriesEx creates folders.
    EXPECT_FALSE(platform::directoryExists(folder.path("missing")));
}

// The closing question names only the switches that are on, joined with "and" when both are. With
// neither on there is no question, only an OK error box. AppendLogLine is called directly with the
// missing folder.
TEST_F(EventLog, TheQuestionNamesTheSwitchesThatAreOn) {
    struct Row {
        const char* name;
        bool unusual;
        bool debug;
        const char* ending;  // null: no question, an OK box
    };
    const Row rows[] = {
        {"unusual events", true, false, "Unusual Events\"?"},
        {"debug events", false, true, "Debug Events\"?"},
        {"both", true, true, "Unusual Events\" and \"Log Debug Events\"?"},
        {"neither", false, false, nullptr},
    };
    const std::string file = folder.path("missing\\events.log");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigMgr->LogUnusualEvents = row.unusual;
        ConfigMgr->LogDebugEvents = row.debug;
        // A fresh recorder for each row, so each row sees exactly its own box.
        MessageBoxRecorder boxes(platform::kIdNo);
        AppendLogLine("entry", file, 1, "");
        ASSERT_EQ(boxes.boxes().size(), 1u);
        std::string expected = failureText("entry", file, platform::kErrorPathNotFound);
        if (row.ending != nullptr)
            expected +=
                std::string("\r\n\r\nYou may need to disable logging in order to run Quillmark. Disable \"Log ") +
                row.ending;
        EXPECT_EQ(boxes.boxes()[0].text, expected);
        EXPECT_EQ(boxes.boxes()[0].style,
                  row.ending != nullptr ? platform::kMbYesNo | platform::kMbIconWarning | platform::kMbSetForeground
                                        : platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground);
    }
}

// Answering Yes turns off both switches and saves the Logs group to the registry. The values can
// then be read back from a temporary registry.
TEST_F(EventLog, YesSwitchesLoggingOffAndSavesTheLogsGroup) {
    namespace reg = platform::registry;
    TempRegistry registry;
    ConfigMgr->LogDebugEvents = true;
    ConfigMgr->LogFormat = "hh:nn";
    EventLogFileName = folder.path("missing\\events.log");
    MessageBoxRecorder boxes(platform::kIdYes);
    LogEvent("lost", true);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(ConfigMgr->LogUnusualEvents);
    EXPECT_FALSE(ConfigMgr->LogDebugEvents);

    reg::Key logs;
    ASSERT_TRUE(
        reg::openKey(reg::Key(reg::Root::CurrentUser), std::string(ProductKey) + "\\Logs", reg::kKeyRead, logs).ok());
    std::vector<std::string> names;
    ASSERT_TRUE(reg::valueNames(logs, names).ok());
    // The Logs group is written whole, ten values, not only the two switches that changed.
    EXPECT_EQ(names.size(), 10u);
    for (const char* flag : {"Log Unusual Events", "Log Debug Events"}) {
        SCOPED_TRACE(flag);
        reg::Value value;
        ASSERT_TRUE(reg::queryValue(logs, flag, value).ok());
        EXPECT_EQ(value.type, reg::kRegDword);
        // Four zero bytes form a DWORD of 0, the stored form of a switch that is off.
        EXPECT_EQ(value.data, std::string(4, '\0'));
    }
    reg::Value format;
    ASSERT_TRUE(reg::queryValue(logs, "Log Format", format).ok());
    // A stored string includes its terminating NUL, so "hh:nn" takes six bytes.
    EXPECT_EQ(format.data, std::string("hh:nn\0", 6));
    reg::Key product;
    std::vector<std::string> groups;
    ASSERT_TRUE(reg::openKey(reg::Key(reg::Root::CurrentUser), ProductKey, reg::kKeyRead, product).ok());
    ASSERT_TRUE(reg::subKeyNames(product, groups).ok());
    EXPECT_EQ(groups, std::vector<std::string>{"Logs"}) << "only the Logs group is saved";

    // Logging is now off, so a second failing entry shows no box.
    LogEvent("after", true);
    EXPECT_EQ(boxes.boxes().size(), 1u) << "logging is off now";
}

// Removing the write permissions makes the open fail with access denied instead of path not found.
// The test is skipped where the platform lets a read-only file be written anyway.
TEST_F(EventLog, AReadOnlyLogFileFailsLikeAMissingFolder) {
    if (readOnlyFilesAreWritable()) GTEST_SKIP() << kSkipReadOnlyWritable;
    const std::string path = folder.writeFile("events.log", "old\r\n");
    namespace fs = std::filesystem;
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(platform::hostPath(path), writable, fs::perm_options::remove);
    MessageBoxRecorder boxes(platform::kIdNo);
    LogEvent("lost", false);
    // Write permission is restored before any assertion, so an early return from ASSERT_EQ cannot
    // leave a file the temporary folder cannot remove.
    fs::permissions(platform::hostPath(path), writable, fs::perm_options::add);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // rfind at position 0 checks that the dialog text starts with the failure body; the question
    // follows it.
    EXPECT_EQ(boxes.boxes()[0].text.rfind(failureText("lost", path, platform::kErrorAccessDenied), 0), 0u)
        << boxes.boxes()[0].text;
    EXPECT_EQ(fileText(path), "old\r\n");
}

// The whole chain is created, a trailing backslash is accepted, an existing folder counts as
// success and an empty name fails. None of these writes to the log; only the blocked chain below
// does.
TEST_F(EventLog, ForceDirectoriesExCreatesTheChainAndLogsAFailure) {
    EXPECT_TRUE(ForceDirectoriesEx(folder.path("a\\b\\c\\")));
    EXPECT_TRUE(platform::directoryExists(folder.path("a\\b\\c")));
    EXPECT_TRUE(ForceDirectoriesEx(folder.path("a\\b")));
    EXPECT_FALSE(ForceDirectoriesEx(""));
    EXPECT_FALSE(platform::fileExists(EventLogFileName)) << "nothing logged so far";

    // The chain stops at the file in its way, which cannot become a folder.
    const std::string blocked = folder.writeFile("file.txt", "") + "\\sub";
    EXPECT_FALSE(ForceDirectoriesEx(blocked));
    const uint32_t error = platform::kErrorAlreadyExists;
    // Trailing periods and characters up to code 32 are stripped from the system text, as the
    // expected log entry shows it. The entry ends with an empty line, "\r\n\r\n".
    std::string text = platform::errorMessage(error);
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= 32)) text.pop_back();
    EXPECT_EQ(fileText(EventLogFileName),
              "2022-07-15 17:23:37.045: ForceDirectoriesEx error: Could not create the "
              "directory\r\n  " +
                  blocked + "\r\n  ErrCode: " + std::to_string(error) + "\r\n  " + text + "\r\n\r\n");
}

// A folder name of one or two letters is a folder like any other, not a drive.
TEST_F(EventLog, ForceDirectoriesExCreatesShortRelativeNames) {
    // "ab" is relative, so it is resolved against the working directory, which is moved into the
    // temporary folder. It is restored before any check so later tests run from the old directory.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.host());
    const bool created = ForceDirectoriesEx("ab");
    const bool exists = platform::directoryExists(folder.path("ab"));
    std::filesystem::current_path(saved);
    EXPECT_TRUE(created);
    EXPECT_TRUE(exists);
}

}  // namespace
