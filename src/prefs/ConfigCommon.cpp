// The preference store's public operations and their failure messages.
#include "prefs/ConfigCommon.h"

#include <exception>
#include <optional>

#include "globals/PathTokens.h"
#include "globals/TextRoutines.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "prefs/PrefsLocationRtns.h"
#include "prefs/RegistryHandle.h"

namespace {

constexpr uint32_t kStoreMessageStyle = platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground;

// The texts of one public write or delete operation.
struct OperationTexts {
    const char* notOpen;
    const char* prefix;
    const char* captionSuffix;
};

constexpr OperationTexts kSetPrefInteger{"Error writing integer to preferences: SetPrefInteger",
                                         "SetPrefInteger: ", " Error: SetPrefInteger"};
constexpr OperationTexts kSetPrefString{"Error writing string to preferences: SetPrefString",
                                        "SetPrefString: ", " Error: SetPrefString"};
constexpr OperationTexts kSetPrefBoolean{"Error reading boolean from preferences: SetPrefBooleanProc",
                                         "SetPrefBooleanProc: ", " Error: SetPrefBooleanProc"};
constexpr OperationTexts kSetPrefBinary{"Error writing binary to preferences: SetPrefBinaryProc",
                                        "SetPrefBinaryProc: ", " Error: SetPrefBinaryProc"};
constexpr OperationTexts kDeletePrefValue{"Error reading string from preferences: DeletePrefValue",
                                          "DeletePrefValue: ", " Error: DeletePrefValue"};
constexpr OperationTexts kDeletePrefKey{"Error reading string from preferences: DeletePrefKey",
                                        "DeletePrefKey: ", " Error: DeletePrefKey"};

constexpr char kClosePrefNotOpen[] = "Error: ClosePref";
constexpr char kClosePrefPrefix[] = "ClosePref: ";
constexpr char kClosePrefCaptionSuffix[] = " Error: ClosePref";
constexpr char kOpenPrefCaptionSuffix[] = " OpenPref Error";
constexpr char kOpenPrefHead[] = "OpenPref Error: Unable to open Preferences.\r\n\r\nPrefLocation: ";
constexpr char kExeDriveToken[] = "[ExeDrive]\\";

std::string messageOf(const std::exception& Error) { return Error.what(); }

// The one place where the store shows a message box.
void showStoreError(const std::string& Text, const std::string& Caption, platform::BoxOwner Owner) {
    platform::showMessageBox(Text, Caption, kStoreMessageStyle, Owner);
}

void showOperationError(const OperationTexts& Texts, const std::string& Message) {
    showStoreError(Texts.prefix + Message, std::string(AppExeName) + Texts.captionSuffix, platform::BoxOwner::None);
}

// Runs one write or delete: an empty entry fails with the operation's not-open text, an error the
// entry raises with its own message; either becomes the operation's message box and the failure
// result.
template <class Entry, class Result, class Call>
Result runOperation(const OperationTexts& Texts, const Entry& TableEntry, Result OnFailure, Call&& Invoke) {
    if (!TableEntry) {
        showOperationError(Texts, Texts.notOpen);
        return OnFailure;
    }
    try {
        return Invoke();
    } catch (const std::exception& Error) {
        showOperationError(Texts, messageOf(Error));
    }
    return OnFailure;
}

// Marks the store as being opened while it lives.
class OpeningMark {
public:
    explicit OpeningMark(bool& Flag) : Flag(Flag), Saved(Flag) { Flag = true; }
    ~OpeningMark() { Flag = Saved; }
    OpeningMark(const OpeningMark&) = delete;
    OpeningMark& operator=(const OpeningMark&) = delete;

private:
    bool& Flag;
    bool Saved;
};

// The drive root of the running program: "E:\" or "\\server\share\"; empty when it has none.
std::string programDriveRoot() {
    const std::string program = platform::expandFileName(platform::programPath());
    if (program.size() >= 2 && program[1] == ':') return program.substr(0, 2) + "\\";
    if (program.size() >= 2 && program[0] == '\\' && program[1] == '\\') {
        const size_t server = program.find('\\', 2);
        if (server == std::string::npos) return {};
        const size_t share = program.find('\\', server + 1);
        return share == std::string::npos ? program + "\\" : program.substr(0, share + 1);
    }
    return {};
}

}  // namespace

std::string dataScopeName(cfgDataScope Scope) {
    switch (Scope) {
        case cfgPerUserRoam: return "cfgPerUserRoam";
        case cfgPerUserNonRoam: return "cfgPerUserNonRoam";
        case cfgPerMachine: return "cfgPerMachine";
    }
    return {};
}

TConfigBase::TConfigBase() = default;
TConfigBase::~TConfigBase() = default;

bool TConfigBase::OpenPref(cfgDataScope Scope, const std::string& Key, bool CanCreate, bool ReadOnly) {
    bool Result = false;
    bool Raised = false;
    std::string Caught;
    const OpeningMark Mark(Opening);
    try {
        // Whatever is open is closed first; an open that dispatches nowhere must not leave the
        // old back end's entries behind.
        if (Operations.Close) {
            Operations.Close();
            Operations = PrefOperations{};
        }
        switch (PrefLocation) {
            case plRegistry: Result = OpenPref_Registry(Scope, Key, CanCreate, ReadOnly); break;
            case plRegistryDirect: Result = OpenPref_RegistryDirect(Scope, Key, CanCreate); break;
            case plFile: Result = OpenPref_File(Scope); break;
            case plOnUSB: Result = OpenPref_OnUSB(Scope); break;
            default: break;
        }
    } catch (const std::exception& Error) {
        Raised = true;
        Caught = messageOf(Error);
        Result = false;
    }

    // A back end that raised an error is always reported; a plain false only when the caller
    // asked for the key to exist.
    if (Raised || (!Result && CanCreate)) {
        const std::string Text = kOpenPrefHead + PrefLocationName() + "\r\ncfgDataScope: " + dataScopeName(Scope) +
                                 "\r\nKey: " + Key + "\r\n\r\n" + Caught;
        showStoreError(Text, std::string(AppExeName) + kOpenPrefCaptionSuffix, platform::BoxOwner::ApplicationWindow);
    }
    return Result;
}

void TConfigBase::ClosePref() {
    std::optional<std::string> Failure;
    if (!Operations.Close) {
        Failure = kClosePrefNotOpen;
    } else {
        try {
            Operations.Close();
            Operations = PrefOperations{};
        } catch (const std::exception& Error) {
            Failure = messageOf(Error);
        }
    }
    if (Failure) {
        std::string Text = kClosePrefPrefix + *Failure;
        if (!ErrorContext.empty()) Text += "\r\n" + ErrorContext;
        showStoreError(Text, std::string(AppExeName) + kClosePrefCaptionSuffix, platform::BoxOwner::None);
    }
    if (isOpen() || Opening || AfterClose.empty()) return;
    // Taken out first: an action that opens and closes a key of its own finds nothing waiting.
    const std::vector<std::function<void()>> Waiting = std::move(AfterClose);
    AfterClose.clear();
    for (const std::function<void()>& Action : Waiting) Action();
}

void TConfigBase::whenClosed(std::function<void()> Action) {
    if (isOpen() || Opening)
        AfterClose.push_back(std::move(Action));
    else
        Action();
}

void TConfigBase::SetPrefInteger(const std::string& Section, const std::string& Name, int32_t Value) {
    runOperation(kSetPrefInteger, Operations.SetInteger, 0, [&] {
        Operations.SetInteger(Section, Name, Value);
        return 0;
    });
}

void TConfigBase::SetPrefString(const std::string& Section, const std::string& Name, const std::string& Value) {
    runOperation(kSetPrefString, Operations.SetString, 0, [&] {
        Operations.SetString(Section, Name, Value);
        return 0;
    });
}

void TConfigBase::SetPrefBooleanProc(const std::string& Section, const std::string& Name, bool Value) {
    runOperation(kSetPrefBoolean, Operations.SetBoolean, 0, [&] {
        Operations.SetBoolean(Section, Name, Value);
        return 0;
    });
}

void TConfigBase::SetPrefBinaryProc(const std::string& Section, const std::string& Name, const void* Buffer,
                                    int32_t Size) {
    runOperation(kSetPrefBinary, Operations.SetBinary, 0, [&] {
        Operations.SetBinary(Section, Name, Buffer, Size);
        return 0;
    });
}

bool TConfigBase::DeletePrefValue(const std::string& Section, const std::string& Name) {
    return runOperation(kDeletePrefValue, Operations.DeleteValue, false,
                        [&] { return Operations.DeleteValue(Section, Name); });
}

bool TConfigBase::DeletePrefKey(const std::string& Key) {
    return runOperation(kDeletePrefKey, Operations.DeleteKey, false, [&] { return Operations.DeleteKey(Key); });
}

void TConfigBase::SetPrefPath(const std::string& Section, const std::string& Name, const std::string& Path) {
    const std::string Trimmed = trimControls(Path);
    const std::string Portable = PrefLocation == plOnUSB ? ExeDriveToToken(Trimmed) : InsertPathTokens(Trimmed);
    SetPrefString(Section, Name, Portable);
}

std::string ExeDriveToToken(const std::string& Path) {
    const std::string DriveRoot = programDriveRoot();
    // A program path without a drive gives no root to replace (a lone backslash would turn
    // every separator into the token).
    if (DriveRoot.empty()) return Path;
    return ReplaceAllNoCase(Path, DriveRoot, kExeDriveToken);
}
