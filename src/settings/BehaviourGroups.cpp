// The behaviour groups: activation, advanced options, backup, custom commands, delays, dialogs,
// file paths, general options, logs, miscellaneous state, network, start-up, updates, the usage
// counter and the search history.
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"

namespace {

// Appended to the Temp section name by searchHistoryGroup. The leading backslash makes the result
// a key path one level below that section, not a longer section name.
constexpr char kSearchHistorySubkey[] = "\\Search History";

}  // namespace

// Each group is a table of its values, one a line.
// clang-format off
SaveGroup activationGroup(const TConfigManager& c) {
    // Each entry pairs a stored value name with the field it takes. The strings are the names
    // found in stored settings, so renaming one writes the value under a new name.
    return sectionGroup(scActivation, {
        flag("Use Notification Area", c.UseNotificationArea),
        flag("Close Hides", c.CloseHides),
        flag("Auto Minimize", c.AutoMinimize),
        text("HotKey", c.HotKey),
        number("Prog HotKey", c.ProgHotKey),
    });
}

SaveGroup advOptionsGroup(const TConfigManager& c) {
    // Read once, before the table is built. The five DbgHook entries below are wrapped in onlyWhen
    // with this value, so they follow the setting as it stands at the moment of the save, and the
    // same setting is saved a few entries above them.
    const bool Advanced = c.ShowAdvancedSettings;
    return sectionGroup(scAdvOptions, {
        flag("Use J Suffix", c.UseJSuffix),
        flag("Obscure LC", c.ObscureLC),
        flag("Dead Key Patch 1", c.DeadKeyPatch1),
        flag("Sticky Show Hide", c.StickyShowHide),
        flag("Advanced Misc Keys", c.AdvancedMiscKeys),
        flag("Show Advanced Settings", c.ShowAdvancedSettings),
        number("End Playback Code 1", c.EndPlaybackCode1),
        number("End Playback Code 2", c.EndPlaybackCode2),
        number("End Playback Code 3", c.EndPlaybackCode3),
        number("InUse Timeout", c.InUseTimeout),
        number("Min InUse Timeout", c.MinInUseTimeout),
        number("EReplTextAlg", c.EReplTextAlg),
        onlyWhen(Advanced, flag("DbgHook DisableKeyHook", c.DbgHookDisableKeyHook)),
        onlyWhen(Advanced, flag("DbgHook DisableMsgHook", c.DbgHookDisableMsgHook)),
        onlyWhen(Advanced, flag("DbgHook DisableDeadKey", c.DbgHookDisableDeadKey)),
        onlyWhen(Advanced, flag("DbgHook DisableMaskX86Exceptions", c.DbgHookDisableMaskX86Exceptions)),
        onlyWhen(Advanced, flag("DbgHook DisableSetLowLTFMap", c.DbgHookDisableSetLowLTFMap)),
    });
}

SaveGroup backupGroup(const TConfigManager& c) {
    // BackupFolder goes through pathText while BackupFilePattern is plain text, and BackupLocation
    // is stored as a number, not a flag.
    return sectionGroup(scBackup, {
        flag("Backup On Start", c.BackupOnStart),
        flag("Backup On Editor Open", c.BackupOnEditorOpen),
        flag("Backup On Editor Close", c.BackupOnEditorClose),
        flag("Backup Message", c.BackupMessage),
        flag("Only Backup Local Files", c.OnlyBackupLocalFiles),
        number("Backup Count", c.BackupCount),
        number("Backup Location", c.BackupLocation),
        pathText("Backup Folder", c.BackupFolder),
        text("Backup File Pattern", c.BackupFilePattern),
        colour("Backup Message Color", c.BackupMessageColor),
        number("Backup Wait File Time", c.BackupWaitFileTime),
        number("Backup Dialog Done Time", c.BackupDialogDoneTime),
        number("Backup Dialog Fade Increment", c.BackupDialogFadeIncrement),
    });
}

// Script before command, variant by variant.
SaveGroup custCommandsGroup(const TConfigManager& c) {
    // Both fields are arrays indexed by CustCommandMS365 (0) and CustCommandMSO (1). Each
    // command's value name is its script's name without the trailing word Script.
    return sectionGroup(scCustCommands, {
        text("Insert Image into MS365 Script", c.InsertImageScript[CustCommandMS365]),
        text("Insert Image into MS365", c.InsertImageCommand[CustCommandMS365]),
        text("Insert Image MSO Script", c.InsertImageScript[CustCommandMSO]),
        text("Insert Image MSO", c.InsertImageCommand[CustCommandMSO]),
    });
}

// Not in the order the fields are declared: stored files have always had this order.
SaveGroup delaysGroup(const TConfigManager& c) {
    // The catalogue declares HighSpeedTimer and the backspace delays before ClipboardDelay and
    // DelayAfterKeyUp. This table keeps the stored order instead, so a new entry is placed by this
    // table, not by the declarations.
    return sectionGroup(scDelays, {
        number("Text Delay", c.TextDelay),
        flag("Delay After Key Up", c.DelayAfterKeyUp),
        flag("High Speed Timer", c.HighSpeedTimer),
        number("Clipboard Delay", c.ClipboardDelay),
        number("Insert Command Delay", c.InsertCommandDelay),
        number("Before Backspace Delay", c.BeforeBackspaceDelay),
        number("Between Backspace Delay", c.BetweenBackspaceDelay),
        number("After Backspace Delay", c.AfterBackspaceDelay),
        flag("Delay After Modifier Keys", c.DelayAfterModifierKeys),
        number("Modifier Keys Delay Time", c.ModifierKeysDelayTime),
        number("Incoming Key Press Delay Time", c.IncomingKeyPressDelayTime),
        number("Wait For Key Press Initial Delay Time", c.WaitForKeyPressInitialDelayTime),
        number("Wait For Key Press Loop Delay Time", c.WaitForKeyPressLoopDelayTime),
    });
}

SaveGroup dialogsGroup(const TConfigManager& c) {
    return sectionGroup(scDialogs, {
        flag("Use Advanced File Dialog", c.UseAdvancedFileDialog),
    });
}

// Folders belong to this machine: the group does not roam with the user.
SaveGroup filePathsGroup(const TConfigManager& c) {
    // Built directly instead of through sectionGroup so the scope can be cfgPerUserNonRoam;
    // groupScopeOf reads this scope back for the File Paths section. Every entry but
    // LeaveFilesOpen uses pathText, while CurrentFile and UpdateInstallerPath in other groups are
    // saved with text as held.
    return {cfgPerUserNonRoam, SectionNames[scFilePaths], {
        pathText("Images Path", c.ImagesPath),
        pathText("Logs Path", c.LogsPath),
        pathText("Error Path", c.ErrorPath),
        pathText("Events File", c.EventsFile),
        flag("Leave Files Open", c.LeaveFilesOpen),
        pathText("Update Log File", c.UpdateLogFile),
    }};
}

SaveGroup generalGroup(const TConfigManager& c) {
    // Prefix is a ShortText<2>, so it goes through shortText rather than text. InvalidChars and
    // PunctuationChars are plain text values.
    return sectionGroup(scGeneral, {
        flag("Use Suffix", c.UseSuffix),
        shortText("Prefix", c.Prefix),
        flag("Punctuation", c.Punctuation),
        flag("Retype", c.Retype),
        flag("Solitary Usage", c.SolitaryUsage),
        number("Case Sensitive", c.CaseSensitive),
        flag("No Remove", c.NoRemove),
        flag("No Lowercase", c.NoLowercase),
        flag("CAPS Off", c.CAPSOff),
        flag("Playback Using Clipboard", c.PlaybackUsingClipboard),
        text("Invalid Chars", c.InvalidChars),
        text("Punctuation Chars", c.PunctuationChars),
    });
}

SaveGroup miscellaneousGroup(const TConfigManager& c) {
    // CurrentFile is saved with text, not pathText. The ThkYouMsg names count from 1 while the
    // array index counts from 0, so index 0 is saved as ThkYouMsg1 Displayed and index 4 as
    // ThkYouMsg5 Displayed.
    return sectionGroup(scMiscellaneous, {
        text("Current File", c.CurrentFile),
        number("Current Category", c.CurrentCategory),
        number("Sort Method", c.SortMethod),
        flag("Sort Ascend", c.SortAscend),
        flag("Use Hint", c.UseHint),
        number("Hint Position", c.HintPosition),
        text("Symbols - Last Font", c.SymbolsLastFont),
        flag("ThkYouMsg1 Displayed", c.ThkYouMsgDisplayed[0]),
        flag("ThkYouMsg2 Displayed", c.ThkYouMsgDisplayed[1]),
        flag("ThkYouMsg3 Displayed", c.ThkYouMsgDisplayed[2]),
        flag("ThkYouMsg4 Displayed", c.ThkYouMsgDisplayed[3]),
        flag("ThkYouMsg5 Displayed", c.ThkYouMsgDisplayed[4]),
        colour("Suspended Notification Background Color", c.SuspendedNotificationBackgroundColor),
    });
}

SaveGroup logsGroup(const TConfigManager& c) {
    // LogUnusualEvents and LogDebugEvents here are the two switches that connectEventLog's
    // DisableLogging clears before it saves this group, so after that dialog's Yes both are saved
    // as false.
    return sectionGroup(scLogs, {
        number("Macro log Warning Size", c.MacroLogWarningSize),
        flag("Check size of macro logs", c.CheckSizeOfMacroLogs),
        text("Log Format", c.LogFormat),
        flag("Log Unusual Events", c.LogUnusualEvents),
        flag("Log Debug Events", c.LogDebugEvents),
        flag("Display Event Notifications", c.DisplayEventNotifications),
        colour("Event Notification Color", c.EventNotificationColor),
        colour("Tindell Notification Color", c.TindellNotificationColor),
        colour("Tindell Notification Background Color", c.TindellNotificationBackgroundColor),
        flag("Debug Event Notifications", c.DebugEventNotifications),
    });
}

SaveGroup networkGroup(const TConfigManager& c) {
    return sectionGroup(scNetwork, {
        flag("Network Mode", c.NetworkMode),
        flag("Auto Sync", c.AutoSync),
        number("Minutes", c.Minutes),
    });
}

// "First Time" belongs to the product key's section but has always been written here.
SaveGroup startupGroup(const TConfigManager& c) {
    // Only First Time is sent to the root section by inRootSection; the rest goes under the
    // Startup section. Saving with scStartup therefore also writes into the root section, while
    // saving with scRoot runs saveUses alone and leaves First Time unwritten.
    return sectionGroup(scStartup, {
        flag("Show Editor", c.ShowEditor),
        flag("Use Start Delay", c.UseStartDelay),
        number("Startup Delay", c.StartupDelay),
        text("Startup Command Line Parameters", c.StartupCommandLineParameters),
        flag("Quick Start Guide", c.QuickStartGuide),
        inRootSection(flag("First Time", c.FirstTime)),
    });
}

SaveGroup updatesGroup(const TConfigManager& c) {
    // UpdateInstallerPath is saved with text, so it is written exactly as held. Both upgrade-track
    // flags are saved whatever their value.
    return sectionGroup(scUpdates, {
        number("Check for Updates Method", c.CheckForUpdatesMethod),
        flag("Log Update Progress", c.LogUpdateProgress),
        flag("Internal Upgrade Track", c.InternalUpgradeTrack),
        flag("Insider Upgrade Track", c.InsiderUpgradeTrack),
        flag("Display Update Progress", c.DisplayUpdateProgress),
        flag("Save temporary Check for Updates files", c.SaveTemporaryCheckForUpdatesFiles),
        colour("Update Available Notification Background Color", c.UpdateAvailableNotificationBackgroundColor),
        text("Update Installer Path", c.UpdateInstallerPath),
        text("Update Key", c.UpdateKey),
    });
}

// The product key itself: the section name is empty.
SaveGroup usesGroup(const TConfigManager& c) {
    // Uses is the only value this group writes to the root section. First Time lands in the same
    // section through startupGroup.
    return sectionGroup(scRoot, {
        number("Uses", c.Uses),
    });
}

SaveGroup searchHistoryGroup(const TConfigManager& c) {
    // Built directly so the section can be the Temp name plus the subkey, with scope
    // cfgPerUserRoam. groupScopeOf compares against this combined name, so only the full path
    // finds this group, not the bare Temp name.
    return {cfgPerUserRoam, std::string(SectionNames[scTemp]) + kSearchHistorySubkey, {
        text("Editor Search Text", c.EditorSearchText),
        text("Editor Search History", c.EditorSearchHistory),
        text("Editor Replace Text", c.EditorReplaceText),
        text("Editor Replace History", c.EditorReplaceHistory),
    }};
}
// clang-format on
