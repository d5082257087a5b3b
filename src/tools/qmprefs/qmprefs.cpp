// qmprefs' command line: the commands, their options, the help and the usage.
#include "tools/qmprefs/qmprefs.h"

#include "ProgramVersion.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "prefs/ConfigCommon.h"
#include "prefs/RegistryRules.h"
#include "tools/qmprefs/comparer.h"

namespace reg = platform::registry;

namespace {

// Printed after every usage error and at the head of --help.
constexpr char kUsage[] =
    "usage: qmprefs check [--json] FILE\n"
    "       qmprefs import [--json] [--atomic] FILE\n"
    "       qmprefs export [--scope roam|local|machine|all]\n"
    "       qmprefs --help | --version\n";
// Shown only by --help, after kUsage.
constexpr char kHelp[] =
    "\n"
    "check   reads FILE with the import's rules and writes nothing: one line per value element\n"
    "        (create, change, same, delete, skip or fail), warnings, and a summary\n"
    "import  imports FILE as RegisterQuillmark does, with the same report; messages go to\n"
    "        standard error and never wait for an answer\n"
    "export  writes the preferences as a configuration file on standard output; what the\n"
    "        format cannot carry is listed on standard error and left out\n"
    "\n"
    "--json    the report as JSON lines: one object per value, then a summary object\n"
    "--atomic  every write in one registry transaction: the file lands whole or not at all\n"
    "          (not available on Windows)\n"
    "--scope   roam: the user's roaming settings, local: the user's settings that stay on this\n"
    "          machine, machine: the machine's settings, all (the default): all three\n"
    "\n"
    "Exit codes: 0 nothing changed (or would change), 2 something changed (or would change),\n"
    "1 the file was refused or a read or write failed. A usage error also exits with 2.\n"
    "QM_REGISTRY_DIR, when set, is the folder of both registry hives (POSIX).\n";
constexpr char kProgram[] = "qmprefs: ";

// Every usage error exits with 2, the code the help text gives for it, and ends with the usage
// lines.
int usageError(std::ostream& Err, const std::string& Problem) {
    Err << kProgram << Problem << '\n' << kUsage;
    return kExitChanged;
}

// Arguments[0] is the command, so parsing starts at 1. Options stop at "--", which lets a FILE
// beginning with '-' follow it, and a lone "-" is taken as a FILE. --atomic is known only to
// import, so check --atomic FILE fails as an unknown option.
int importCommand(bool Importing, const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err) {
    ImportOptions Options;
    bool HaveFile = false;
    bool OptionsEnded = false;
    for (size_t i = 1; i < Arguments.size(); ++i) {
        const std::string& Argument = Arguments[i];
        if (!OptionsEnded && Argument == "--") {
            OptionsEnded = true;
        } else if (!OptionsEnded && Argument == "--json") {
            Options.json = true;
        } else if (!OptionsEnded && Importing && Argument == "--atomic") {
            Options.atomic = true;
        } else if (!OptionsEnded && Argument.size() > 1 && Argument[0] == '-') {
            return usageError(Err, "unknown option " + Argument);
        } else if (HaveFile) {
            return usageError(Err, "only one FILE may be given");
        } else {
            Options.fileName = platform::pathFromHost(Argument);
            HaveFile = true;
        }
    }
    // An empty argument, or one that pathFromHost turns into an empty path, counts as a missing
    // FILE.
    if (!HaveFile || Options.fileName.empty()) return usageError(Err, "FILE is missing");
    return Importing ? importFile(Options, Out, Err) : checkFile(Options, Out, Err);
}

// Takes either --scope roam or --scope=roam, and a later scope replaces an earlier one. A --scope
// with nothing after it fails the "--scope=" test and is reported as an unexpected argument.
int exportCommand(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err) {
    ExportScopes Scopes = ExportScopes::All;
    for (size_t i = 1; i < Arguments.size(); ++i) {
        std::string Value;
        if (Arguments[i] == "--scope" && i + 1 < Arguments.size())
            Value = Arguments[++i];
        else if (Arguments[i].compare(0, 8, "--scope=") == 0)
            Value = Arguments[i].substr(8);
        else
            return usageError(Err, "unexpected argument " + Arguments[i]);
        if (Value == "roam")
            Scopes = ExportScopes::Roam;
        else if (Value == "local")
            Scopes = ExportScopes::Local;
        else if (Value == "machine")
            Scopes = ExportScopes::Machine;
        else if (Value == "all")
            Scopes = ExportScopes::All;
        else
            return usageError(Err, "unknown scope " + Value);
    }
    return exportPrefs(Scopes, Out, Err);
}

}  // namespace

// Drops a CR only where an LF follows it, so a CR LF b CR becomes a LF b CR.
std::string messageLines(const std::string& Text) {
    std::string Result;
    for (size_t i = 0; i < Text.size(); ++i)
        if (!(Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')) Result += Text[i];
    return Result;
}

// Probes the user's hive before the machine's and reports the first one that hiveUnusable rejects.
// Which errors count is left to hiveUnusable, so an error it accepts leaves the text empty.
std::string unreadableHive() {
    for (const reg::Root Root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
        reg::Key Product;
        const platform::Status Status = reg::openKey(reg::Key(Root), ProductKey, reg::kKeyRead, Product);
        if (hiveUnusable(Status.error)) return hiveUnreadableText(Root, Status.error);
    }
    return {};
}

int RunQmPrefs(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err) {
    // The XML document service needs the application's start-up on Windows.
    platform::application::initialize();
    // No arguments give an empty command, which ends as "a command is missing".
    const std::string Command = Arguments.empty() ? std::string() : Arguments[0];
    // --help, -h and --version are recognized only as the first argument, and each exits with 0.
    if (Command == "--help" || Command == "-h") {
        Out << kUsage << kHelp;
        return kExitSame;
    }
    if (Command == "--version") {
        Out << "qmprefs " << kProgramVersion << ", for the preferences of Quillmark 4\n";
        return kExitSame;
    }
    // check and import share one parser; the flag picks the command and lets --atomic through only
    // for import.
    if (Command == "check" || Command == "import") return importCommand(Command == "import", Arguments, Out, Err);
    if (Command == "export") return exportCommand(Arguments, Out, Err);
    return usageError(Err, Command.empty() ? "a command is missing" : "unknown command " + Command);
}
