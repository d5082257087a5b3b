// The event log: entries, their file, the retries and the failure dialog.
#include "globals/EventLog.h"

#include "globals/DateTimeFormat.h"
#include "globals/KnownFolders.h"
#include "globals/PathParts.h"
#include "globals/ProductNames.h"
#include "globals/StartupGlobals.h"
#include "globals/TextRoutines.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/shell_folders.h"

// The stored name may hold a "<pattern/>" date tag. ResolveLogFileName expands it again for each
// entry, so the file written to can change between entries when the pattern holds a changing
// field.
std::string EventLogFileName;
std::string EventLogTimeFormat;
EventLogSwitches eventLogSwitches;

namespace {

// Attempts run from 1 to 6. Each of the first five failures waits Attempt × 10 ms (10, 20, 30, 40,
// 50), so 150 ms in all pass before the sixth failure shows the dialog.
constexpr int kAttempts = 6;
constexpr uint32_t kRetryStepMilliseconds = 10;
constexpr uintptr_t kEventLoggedWParam = 2;
// The separator is CR LF and then 132 dashes, written without a timestamp.
constexpr size_t kSeparatorWidth = 132;

constexpr char kMakerFolder[] = "Velmora Labs\\";
constexpr char kDefaultSuffix[] = "_Events";
constexpr char kLogExtension[] = ".log";
constexpr char kTagOpen[] = "<";
constexpr char kTagClose[] = "/>";

// The pieces of the failure dialog, joined in showWriteFailure. The caption is the program file's
// name, a blank, "LogEvent" and " Error".
constexpr char kOperation[] = "LogEvent";
constexpr char kCaptionTail[] = " Error";
constexpr char kCouldNotWrite[] = " Error: Could not write message:";
constexpr char kToTheFile[] = "to the file: ";
constexpr char kDueTo[] = "due to the following error:";
// The head starts with CR LF, and showWriteFailure puts one more in front of it, so a blank line
// comes before the question.
constexpr char kQuestionHead[] = "\r\nYou may need to disable logging in order to run ";
constexpr char kQuestionDisable[] = ". Disable \"Log ";
constexpr char kEndingUnusual[] = "Unusual Events\"?";
constexpr char kEndingDebug[] = "Debug Events\"?";
constexpr char kEndingBoth[] = "Unusual Events\" and \"Log Debug Events\"?";

// The switches are read where they live rather than kept as copies that could disagree.
bool loggingOn() { return eventLogSwitches.LogUnusualEvents && eventLogSwitches.LogUnusualEvents(); }
// Each entry is tested before it is called, because calling an empty std::function throws
// std::bad_function_call. An unconnected switch therefore reads as off.
bool debugLoggingOn() { return eventLogSwitches.LogDebugEvents && eventLogSwitches.LogDebugEvents(); }

// The long date, a blank and the long time, with the milliseconds after the seconds unless the
// pattern already shows them.
std::string defaultTimeFormat() {
    const DateTimePatterns& Patterns = processDateTimePatterns();
    std::string Format = Patterns.longDate + " " + Patterns.longTime;
    // ReplaceAll changes every ":ss". For example, "mmmm d, yyyy h:mm:ss AMPM" becomes "mmmm d,
    // yyyy h:mm:ss:zzz AMPM".
    if (Format.find("zzz") == std::string::npos) Format = ReplaceAll(Format, ":ss", ":ss:zzz");
    return Format;
}

// The end of the failure question for the two switches; none when both are off.
const char* questionEnding(bool Unusual, bool Debug) {
    // Both switches are tested first; otherwise either single switch would hide the combined
    // ending.
    if (Unusual && Debug) return kEndingBoth;
    if (Unusual) return kEndingUnusual;
    if (Debug) return kEndingDebug;
    return nullptr;
}

// Tells the user that an entry is lost, and offers to switch logging off when it is on.
void showWriteFailure(const std::string& Entry, const std::string& FileName, const std::string& LastError,
                      const std::string& EarlierErrors) {
    std::string Text = std::string(kOperation) + kCouldNotWrite + "\r\n" + "  " + Entry + "\r\n\r\n" + kToTheFile +
                       FileName + "\r\n\r\n" + kDueTo + "\r\n" + "  " + LastError + "\r\n" + EarlierErrors;
    const std::string Caption = programFileName() + " " + kOperation + kCaptionTail;
    // The switches are read when the dialog is built, after all retries, not when the write
    // started.
    const bool Unusual = loggingOn();
    const bool Debug = debugLoggingOn();
    const char* Ending = questionEnding(Unusual, Debug);
    // When neither switch reads as on, there is nothing to switch off, so only an OK box is shown.
    if (Ending == nullptr) {
        platform::showMessageBox(Text, Caption, platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground,
                                 platform::BoxOwner::ApplicationWindow);
        return;
    }
    Text += std::string("\r\n") + kQuestionHead + AppProductName + kQuestionDisable + Ending;
    const int Answer = platform::showMessageBox(
        Text, Caption, platform::kMbYesNo | platform::kMbIconWarning | platform::kMbSetForeground,
        platform::BoxOwner::ApplicationWindow);
    // Only Yes with a connected DisableLogging acts. No leaves logging on, so the next entry tries
    // the file again.
    if (Answer == platform::kIdYes && eventLogSwitches.DisableLogging) eventLogSwitches.DisableLogging();
}

}  // namespace

// folderPart cuts after the last backslash or colon. For "C:\Apps\tool.exe" the folder is
// "C:\Apps\" (8 characters), so the result is "tool.exe".
std::string programFileName() {
    const std::string Program = platform::programPath();
    return Program.substr(folderPart(Program).size());
}

void AppendLogLine(const std::string& Entry, const std::string& FileName, int Attempt, std::string EarlierErrors) {
    for (;; ++Attempt) {
        const platform::Status Written = platform::appendToFile(FileName, Entry + "\r\n");
        if (Written.ok()) return;
        const std::string Error = platform::errorMessage(Written.error);
        // The last error goes to the dialog as LastError. Only the errors before it are in
        // EarlierErrors, each as "#n:" followed by its text.
        if (Attempt >= kAttempts) {
            showWriteFailure(Entry, FileName, Error, EarlierErrors);
            return;
        }
        platform::sleepMilliseconds(static_cast<uint32_t>(Attempt) * kRetryStepMilliseconds);
        EarlierErrors += "\r\n#" + std::to_string(Attempt) + ":    " + Error;
    }
}

// Any empty argument selects the default. For example, "D:\Logs", "app" and "_Ev" give
// "D:\Logs\app_Ev.log".
std::string GetEventLogFileName(const std::string& Folder, const std::string& Name, const std::string& Suffix) {
    if (!Folder.empty() && !Name.empty() && !Suffix.empty())
        return withFinalBackslash(Folder) + Name + Suffix + kLogExtension;
    return withFinalBackslash(GetSpecialFolderDir(platform::kCsidlLocalAppData)) + kMakerFolder + programFileName() +
           kDefaultSuffix + kLogExtension;
}

std::string ResolveLogFileName(const std::string& StoredName) {
    const size_t Open = StoredName.find(kTagOpen);
    const size_t Close = StoredName.find(kTagClose);
    // The first "<" and the first "/>" bound the pattern. For "Log<yyyymmdd/>.log" the pattern is
    // "yyyymmdd". A "/>" that comes before the "<" gives an empty pattern.
    const std::string Pattern = Open != std::string::npos && Close != std::string::npos && Close > Open
                                    ? StoredName.substr(Open + 1, Close - Open - 1)
                                    : std::string();
    return ReplaceAll(StoredName, kTagOpen + Pattern + kTagClose, formatDateTime(Pattern, platform::localNow()));
}

void LogEvent(const std::string& Message, bool WithTimestamp) {
    if (!loggingOn()) return;
    // The flag is cleared before the nested call, so that call writes only the separator and does
    // not recurse again.
    if (LogSeparatorPending) {
        LogSeparatorPending = false;
        LogEvent("\r\n" + std::string(kSeparatorWidth, '-'), false);
    }
    // The defaults are filled once and kept for later calls.
    if (EventLogFileName.empty()) EventLogFileName = GetEventLogFileName("", "", "");
    if (EventLogTimeFormat.empty()) EventLogTimeFormat = defaultTimeFormat();

    const std::string FileName = ResolveLogFileName(EventLogFileName);
    std::string Entry = Message;
    // A blank message becomes an empty entry, so only CR LF is written and no timestamp is added.
    if (isBlank(Message))
        Entry.clear();
    else if (WithTimestamp && !EventLogTimeFormat.empty())
        Entry = formatDateTime(EventLogTimeFormat, platform::localNow()) + ": " + Message;
    AppendLogLine(Entry, FileName, 1, std::string());

    // The notice is sent even after a lost entry, because AppendLogLine returns no result.
    if (platform::application::hasMainForm())
        platform::application::sendToMainForm(WM_EVENT_LOGGED, kEventLoggedWParam, 0);
}
