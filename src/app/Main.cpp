// The main form's job: read "/IC" and "/IP", resolve the configuration file, import it, end.
#include "app/Main.h"

#include "globals/EventLog.h"
#include "globals/PathParts.h"
#include "globals/StartupGlobals.h"
#include "globals/TextRoutines.h"
#include "import/ImpExpRegXML.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/program_entry.h"
#include "settings/ConfigManager.h"

namespace {

constexpr char kOptionConfigFile[] = "/IC";
constexpr char kOptionInstallPath[] = "/IP";
constexpr size_t kOptionLength = 3;

bool startsWith(const std::string& Text, const std::string& Head) { return Text.compare(0, Head.size(), Head) == 0; }

}  // namespace

TMainWin::TMainWin(std::string RawCommandLine) : commandLine_(std::move(RawCommandLine)) {}

TMainWin::~TMainWin() { FormDestroy(this); }

void TMainWin::FormCreate(void*) {
    ConfigFile.clear();
    InstallPath.clear();
    ConfigMgr = std::make_unique<TConfigManager>();
    // The log reads its switches from the catalogue from now on.
    connectEventLog();
    EventLogFileName = GetEventLogFileName(ConfigMgr->LogsPath, programFileName(), ConfigMgr->EventsFile);
    EventLogTimeFormat = ConfigMgr->LogFormat;

    const std::vector<std::string> Arguments = platform::splitCommandLine(commandLine_);
    for (size_t i = 1; i < Arguments.size(); ++i) ParseParam(Arguments[i]);

    if (!ConfigFile.empty()) ImportConfigFile(resolveConfigFile());

    platform::application::terminate();
}

void TMainWin::FormDestroy(void*) { ConfigMgr.reset(); }

void TMainWin::ParseParam(const std::string& Param) {
    const std::string Upper = platform::ansiUpperCase(Param);
    if (startsWith(Upper, kOptionConfigFile))
        ConfigFile = optionValue(kOptionConfigFile);
    else if (startsWith(Upper, kOptionInstallPath))
        InstallPath = optionValue(kOptionInstallPath);
}

// The value is always taken from the raw command line, so that it may hold blanks without
// quotes; it runs from the option's first occurrence to the next slash.
std::string TMainWin::optionValue(const std::string& Option) const {
    const size_t At = platform::ansiUpperCase(commandLine_).find(Option);
    // The option's letters can appear only after the split removed quotes (/"IC"x): such an
    // option names nothing.
    if (At == std::string::npos) return {};
    std::string Value = commandLine_.substr(At + kOptionLength);
    const size_t Slash = Value.find('/');
    if (Slash != std::string::npos) Value.resize(Slash);
    return trimControls(Value);
}

std::string TMainWin::resolveConfigFile() const {
    std::string FileName = unquotedFileName(ConfigFile);
    if (folderPart(FileName).empty() && !InstallPath.empty()) {
        FileName = withFinalBackslash(folderPart(platform::expandFileName(InstallPath))) + FileName;
    }
    return FileName;
}

void TMainWin::ImportConfigFile(const std::string& FileName) {
    if (!platform::fileExists(FileName)) return;
    ImportPrefsXML(FileName);
}

int runRegisterQuillmark() {
    startGlobals();
    namespace app = platform::application;
    app::setShowMainForm(false);
    app::initialize();
    app::setTitle(ApplicationTitle);
    const int32_t SavedExStyle = app::windowExStyle();
    app::setWindowExStyle(SavedExStyle | app::kWsExToolWindow);
    {
        TMainWin MainWin(platform::rawCommandLine());
        // The form handles no messages of its own; what the event log sends it has no effect.
        app::setMainForm([](uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
        MainWin.FormCreate(&MainWin);
        app::run();
        app::setMainForm(nullptr);
    }
    app::setWindowExStyle(SavedExStyle);
    return 0;
}

int platform::runApplication() { return runRegisterQuillmark(); }
