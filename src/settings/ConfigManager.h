// The settings catalogue: every product setting as a field of one object, which is at the same
// time the preference store the rest of the program writes through. The catalogue only saves;
// nothing reads settings back into it, so every field keeps its initial value (zero, empty text,
// false, or the default font) until its owner changes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "prefs/ConfigCommon.h"
#include "settings/FontDescription.h"
#include "settings/SettingTypes.h"

// The themes, in the index order of every per-theme array: Custom, Blue Gradient, Retro, Flat,
// Current.
inline constexpr size_t ThemeCount = 5;
// Index of the two variants of the custom insert-image commands.
inline constexpr size_t CustCommandMS365 = 0;
inline constexpr size_t CustCommandMSO = 1;
inline constexpr size_t MRUSlotCount = 25;

// Each field is commented with the value name it is saved under where its name alone does not
// give it away. UseMachineSettings is inherited from the store, whose back ends read it.
class TConfigManager : public TConfigBase {
public:
    TConfigManager();
    ~TConfigManager() override;

    // Saves the group or groups that the section code selects (every group for code 0). Codes
    // without a group save nothing and open no key.
    void saveSettings(uint8_t SectionCode);

    // Each opens its own key, writes every value of its group and closes the key. A key that
    // does not open is reported by the store and the group writes nothing.
    void saveActivation();
    void saveAdvOptions();
    void saveAppearance();
    void saveThemes();
    void saveBackup();
    void saveCustCommands();
    void saveDelays();
    void saveDialogs();
    void saveFilePaths();
    // Also catches whatever escapes the store, and shows it in a box of its own.
    void saveFiles();
    void saveFonts();
    void saveGeneral();
    void saveMiscellaneous();
    void saveLogs();
    void saveMRU();
    void saveNetwork();
    void savePrinter();
    void saveStartup();
    void saveUpdates();
    void saveMainWinColumns();
    void saveUses();
    void saveSearchHistory();

    // Product key.
    int32_t Uses = 0;
    bool FirstTime = false;  // saved by the Startup group

    // Activation.
    bool UseNotificationArea = false;
    bool CloseHides = false;
    bool AutoMinimize = false;
    std::string HotKey;
    int32_t ProgHotKey = 0;

    // AdvOptions.
    bool UseJSuffix = false;
    bool ObscureLC = false;
    bool DeadKeyPatch1 = false;
    bool StickyShowHide = false;
    bool AdvancedMiscKeys = false;
    bool ShowAdvancedSettings = false;
    int32_t EndPlaybackCode1 = 0;
    int32_t EndPlaybackCode2 = 0;
    int32_t EndPlaybackCode3 = 0;
    int32_t InUseTimeout = 0;
    int32_t MinInUseTimeout = 0;
    int32_t EReplTextAlg = 0;
    // Saved only while ShowAdvancedSettings is true.
    bool DbgHookDisableKeyHook = false;
    bool DbgHookDisableMsgHook = false;
    bool DbgHookDisableDeadKey = false;
    bool DbgHookDisableMaskX86Exceptions = false;
    bool DbgHookDisableSetLowLTFMap = false;

    // Appearance, general part.
    int32_t VisualTheme = 0;
    ColourValue FilepathStatusBarNormalColor = 0;
    ColourValue FilepathStatusBarBrowseModeColor = 0;
    ColourValue FilepathStatusBarReadOnlyColor = 0;
    ColourValue QuillnoteBackgroundNormalColor = 0;
    ColourValue QuillnoteBackgroundBrowseModeColor = 0;
    ColourValue QuillnoteBackgroundReadOnlyColor = 0;
    ColourValue QuillnoteEnabledNormalColor = 0;
    ColourValue QuillnoteEnabledBrowseModeColor = 0;
    ColourValue QuillnoteEnabledReadOnlyColor = 0;
    ColourValue QuillnoteDisabledNormalColor = 0;
    ColourValue QuillnoteDisabledBrowseModeColor = 0;
    ColourValue QuillnoteDisabledReadOnlyColor = 0;

    // Appearance, per-theme part: one entry per theme.
    std::array<int32_t, ThemeCount> MenusAndToolbarsStyle{};
    std::array<uint8_t, ThemeCount> DialogButtonAlignment{};
    std::array<int32_t, ThemeCount> DialogButtonEdgeSpace{};
    std::array<int32_t, ThemeCount> DialogButtonSpace{};
    std::array<int32_t, ThemeCount> DialogButtonBottomSpace{};
    std::array<ColourValue, ThemeCount> DialogHeaderBackgroundColor{};
    std::array<ColourValue, ThemeCount> DialogBackgroundColor{};
    std::array<ColourValue, ThemeCount> DialogButtonsBackgroundColor{};
    std::array<ColourValue, ThemeCount> QMPlaybackBarColor{};

    // Appearance, display part.
    bool ShowLargeCategoryIcons = false;
    bool ShowIndexColumn = false;
    bool ShowQuillnoteColumn = false;
    bool ShowReplacementKeysColumn = false;
    bool ShowSuffixesColumn = false;
    bool ShowScopeColumn = false;
    bool ShowModifiedColumn = false;
    bool ShowNotesColumn = false;

    // Backup.
    bool BackupOnStart = false;
    bool BackupOnEditorOpen = false;
    bool BackupOnEditorClose = false;
    bool BackupMessage = false;
    bool OnlyBackupLocalFiles = false;
    int32_t BackupCount = 0;
    int32_t BackupLocation = 0;
    std::string BackupFolder;  // path text
    std::string BackupFilePattern;
    ColourValue BackupMessageColor = 0;
    int32_t BackupWaitFileTime = 0;
    int32_t BackupDialogDoneTime = 0;
    int32_t BackupDialogFadeIncrement = 0;

    // Dialogs.
    bool UseAdvancedFileDialog = false;

    // File Paths (the only group kept per machine for the user, not roaming). Path texts but for
    // the flag.
    std::string ImagesPath;
    std::string LogsPath;
    std::string ErrorPath;
    std::string EventsFile;
    bool LeaveFilesOpen = false;
    std::string UpdateLogFile;

    TFileList FileList;    // saved as the "Files" list
    TFileNames FileNames;  // not saved

    FontDescription ScriptFont;
    FontDescription GridFont;
    FontDescription CategoryFont;

    // General.
    bool UseSuffix = false;
    ShortText<2> Prefix;
    bool Punctuation = false;
    bool Retype = false;
    bool SolitaryUsage = false;
    int32_t CaseSensitive = 0;  // a number, not a flag
    bool NoRemove = false;
    bool NoLowercase = false;
    bool CAPSOff = false;
    bool PlaybackUsingClipboard = false;
    std::string InvalidChars;
    std::string PunctuationChars;

    // Delays.
    int32_t TextDelay = 0;
    bool HighSpeedTimer = false;
    int32_t BeforeBackspaceDelay = 0;
    int32_t BetweenBackspaceDelay = 0;
    int32_t AfterBackspaceDelay = 0;
    int32_t ClipboardDelay = 0;
    bool DelayAfterKeyUp = false;
    bool DelayAfterModifierKeys = false;
    int32_t ModifierKeysDelayTime = 0;
    int32_t InsertCommandDelay = 0;
    int32_t IncomingKeyPressDelayTime = 0;
    int32_t WaitForKeyPressInitialDelayTime = 0;
    int32_t WaitForKeyPressLoopDelayTime = 0;

    // Logs.
    int32_t MacroLogWarningSize = 0;
    bool CheckSizeOfMacroLogs = false;
    std::string LogFormat;
    bool LogUnusualEvents = false;  // the event log writes only while this is true
    bool LogDebugEvents = false;
    bool DisplayEventNotifications = false;
    ColourValue EventNotificationColor = 0;
    ColourValue TindellNotificationColor = 0;
    ColourValue TindellNotificationBackgroundColor = 0;
    bool DebugEventNotifications = false;

    // Cust Commands, indexed by CustCommandMS365 and CustCommandMSO: "Insert Image into MS365",
    // "Insert Image MSO", and the same names followed by " Script".
    std::array<std::string, 2> InsertImageCommand;
    std::array<std::string, 2> InsertImageScript;

    // Main-window columns: "Col 1" to "Col 7".
    std::array<int32_t, 7> MainWinCol{};
    int32_t CategoriesWidth = 0;

    // Miscellaneous.
    std::string CurrentFile;  // written as held, without path tokens
    int32_t CurrentCategory = 0;
    int32_t SortMethod = 0;
    bool SortAscend = false;
    bool UseHint = false;
    int32_t HintPosition = 0;
    std::string SymbolsLastFont;               // "Symbols - Last Font"
    std::array<bool, 5> ThkYouMsgDisplayed{};  // "ThkYouMsg1 Displayed" to "ThkYouMsg5 Displayed"
    ColourValue SuspendedNotificationBackgroundColor = 0;

    // Most recently used files; blank slots are not saved.
    std::array<std::string, MRUSlotCount> MRU;

    // Network.
    bool NetworkMode = false;
    bool AutoSync = false;
    int32_t Minutes = 0;

    // Printer font, as plain fields: "Name", "Size", "Color" and one flag per style.
    std::string PrinterName;
    int32_t PrinterSize = 0;
    ColourValue PrinterColor = 0;
    bool PrinterBold = false;
    bool PrinterStrikeout = false;
    bool PrinterItalics = false;
    bool PrinterUnderline = false;

    // Startup.
    bool UseStartDelay = false;
    int32_t StartupDelay = 0;
    bool ShowEditor = false;
    std::string StartupCommandLineParameters;
    bool QuickStartGuide = false;

    // Updates.
    int32_t CheckForUpdatesMethod = 0;
    bool LogUpdateProgress = false;
    ColourValue UpdateAvailableNotificationBackgroundColor = 0;
    bool DisplayUpdateProgress = false;
    std::string UpdateInstallerPath;  // written as held, without path tokens
    std::string UpdateKey;
    bool SaveTemporaryCheckForUpdatesFiles = false;
    bool InternalUpgradeTrack = false;
    bool InsiderUpgradeTrack = false;

    // Search history; each history is one text, kept and saved as it is.
    std::string EditorSearchText;
    std::string EditorSearchHistory;
    std::string EditorReplaceText;
    std::string EditorReplaceHistory;
};

// The one catalogue of the process, created by the main form's creation and freed with the form.
extern std::unique_ptr<TConfigManager> ConfigMgr;

// Connects the event log to ConfigMgr: the log's two switches read its fields, and the failure
// dialog's Yes switches both off and saves the Logs group, at once or, while a key is open or
// being opened, once it is closed. Without ConfigMgr both switches are off.
void connectEventLog();
