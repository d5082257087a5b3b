// Every saved field of the catalogue with a value of its own.
#include "distinct_catalogue.h"

void fillDistinct(TConfigManager& c) {
    // Numbers follow the field's block: the thousands name the block and the rest counts within
    // it, e.g. 1001 to 1006 below, 4001 to 4006 for the backup fields and 6001 to 6010 for the
    // delays, so a number found in the wrong field shows where it came from.
    c.Uses = 27001;
    c.FirstTime = true;

    // Neighbouring flags mostly alternate between true and false, so two swapped flags are seen.
    c.UseNotificationArea = true;
    c.CloseHides = false;
    c.AutoMinimize = true;
    c.HotKey = "Ctrl+Alt+Q";
    c.ProgHotKey = 2001;

    c.UseJSuffix = true;
    c.ObscureLC = false;
    c.DeadKeyPatch1 = true;
    c.StickyShowHide = false;
    c.AdvancedMiscKeys = true;
    c.ShowAdvancedSettings = true;
    c.EndPlaybackCode1 = 1001;
    c.EndPlaybackCode2 = 1002;
    c.EndPlaybackCode3 = 1003;
    c.InUseTimeout = 1004;
    c.MinInUseTimeout = 1005;
    c.EReplTextAlg = 1006;
    c.DbgHookDisableKeyHook = true;
    c.DbgHookDisableMsgHook = false;
    c.DbgHookDisableDeadKey = true;
    c.DbgHookDisableMaskX86Exceptions = false;
    c.DbgHookDisableSetLowLTFMap = true;

    c.VisualTheme = 3001;
    c.FilepathStatusBarNormalColor = 3101;
    c.FilepathStatusBarBrowseModeColor = 3102;
    c.FilepathStatusBarReadOnlyColor = 3103;
    c.QuillnoteBackgroundNormalColor = 3104;
    c.QuillnoteBackgroundBrowseModeColor = 3105;
    c.QuillnoteBackgroundReadOnlyColor = 3106;
    c.QuillnoteEnabledNormalColor = 3107;
    c.QuillnoteEnabledBrowseModeColor = 3108;
    c.QuillnoteEnabledReadOnlyColor = 3109;
    c.QuillnoteDisabledNormalColor = 3110;
    c.QuillnoteDisabledBrowseModeColor = 3111;
    c.QuillnoteDisabledReadOnlyColor = static_cast<ColourValue>(0x80000005u);  // a system colour: the high bit set
    // Theme t, item k holds 3000 + 100 k + t (the alignment, a byte: t + 1).
    for (size_t t = 0; t < ThemeCount; ++t) {
        // e.g. theme 0's DialogButtonSpace, item 4, is 3000 + 400 + 0 = 3400; item 2 is skipped
        // because the alignment takes that place.
        const auto v = [t](int32_t k) { return 3000 + 100 * k + static_cast<int32_t>(t); };
        c.MenusAndToolbarsStyle[t] = v(1);
        // The alignment is a byte, so it takes t + 1 instead, which is never zero.
        c.DialogButtonAlignment[t] = static_cast<uint8_t>(t + 1);
        c.DialogButtonEdgeSpace[t] = v(3);
        c.DialogButtonSpace[t] = v(4);
        c.DialogButtonBottomSpace[t] = v(5);
        c.DialogHeaderBackgroundColor[t] = v(6);
        c.DialogBackgroundColor[t] = v(7);
        c.DialogButtonsBackgroundColor[t] = v(8);
        c.QMPlaybackBarColor[t] = v(9);
    }
    c.ShowLargeCategoryIcons = true;
    c.ShowIndexColumn = false;
    c.ShowQuillnoteColumn = true;
    c.ShowReplacementKeysColumn = false;
    c.ShowSuffixesColumn = true;
    c.ShowScopeColumn = false;
    c.ShowModifiedColumn = true;
    c.ShowNotesColumn = false;

    c.BackupOnStart = true;
    c.BackupOnEditorOpen = false;
    c.BackupOnEditorClose = true;
    c.BackupMessage = false;
    c.OnlyBackupLocalFiles = true;
    c.BackupCount = 4001;
    c.BackupLocation = 4002;
    // Blanks before and after the folder and the pattern show whether saving and loading keep or
    // trim them; several texts below carry blanks for the same reason.
    c.BackupFolder = "  D:\\Backups\\Quillmark\\ ";
    c.BackupFilePattern = " qm-<yyyymmdd/>.bak ";
    c.BackupMessageColor = 4003;
    c.BackupWaitFileTime = 4004;
    c.BackupDialogDoneTime = 4005;
    c.BackupDialogFadeIncrement = 4006;

    c.UseAdvancedFileDialog = true;

    c.ImagesPath = "D:\\Quillmark\\Images\\";
    c.LogsPath = "D:\\Quillmark\\Logs\\";
    c.ErrorPath = "D:\\Quillmark\\Errors\\";
    c.EventsFile = "_Run";
    c.LeaveFilesOpen = true;
    c.UpdateLogFile = "D:\\Quillmark\\Logs\\update.log";

    // An empty entry between two full ones, and one with blanks around it.
    c.FileList = {"D:\\Notes\\a.qmn", "", " D:\\Notes\\c.qmn "};
    c.FileNames = {"never saved.qmn"};

    // The three fonts differ in name, size, colour and style set, so fonts swapped between the
    // groups show.
    c.ScriptFont.setName("Consolas");
    c.ScriptFont.setSize(11);
    c.ScriptFont.setColor(12001);
    c.ScriptFont.setStyle({FontStyle::Bold, FontStyle::Underline});
    c.GridFont.setName("Arial");
    c.GridFont.setSize(9);
    c.GridFont.setColor(12002);
    c.GridFont.setStyle({FontStyle::Italic});
    c.CategoryFont.setName("Verdana");
    c.CategoryFont.setSize(10);
    c.CategoryFont.setColor(12003);
    c.CategoryFont.setStyle({FontStyle::Underline, FontStyle::StrikeOut});

    c.UseSuffix = true;
    c.Prefix = ";;";
    c.Punctuation = false;
    c.Retype = true;
    c.SolitaryUsage = false;
    c.CaseSensitive = 13001;
    c.NoRemove = true;
    c.NoLowercase = false;
    c.CAPSOff = true;
    c.PlaybackUsingClipboard = false;
    c.InvalidChars = "<>|";
    c.PunctuationChars = ".,;:!?";

    c.TextDelay = 6001;
    c.HighSpeedTimer = true;
    c.BeforeBackspaceDelay = 6002;
    c.BetweenBackspaceDelay = 6003;
    c.AfterBackspaceDelay = 6004;
    c.ClipboardDelay = 6005;
    c.DelayAfterKeyUp = false;
    c.DelayAfterModifierKeys = true;
    c.ModifierKeysDelayTime = 6006;
    c.InsertCommandDelay = 6007;
    c.IncomingKeyPressDelayTime = 6008;
    c.WaitForKeyPressInitialDelayTime = 6009;
    c.WaitForKeyPressLoopDelayTime = 6010;

    c.MacroLogWarningSize = 14001;
    c.CheckSizeOfMacroLogs = true;
    c.LogFormat = "yyyy-mm-dd hh:nn:ss";
    c.LogUnusualEvents = true;
    c.LogDebugEvents = false;
    c.DisplayEventNotifications = true;
    c.EventNotificationColor = 14002;
    c.TindellNotificationColor = 14003;
    c.TindellNotificationBackgroundColor = 14004;
    c.DebugEventNotifications = true;

    c.InsertImageCommand[CustCommandMS365] = "ms365 command";
    c.InsertImageCommand[CustCommandMSO] = "mso command";
    c.InsertImageScript[CustCommandMS365] = "ms365 script";
    c.InsertImageScript[CustCommandMSO] = "mso script";

    // Column i gets 15001 + i; CategoriesWidth takes 15008 from the same run.
    for (size_t i = 0; i < c.MainWinCol.size(); ++i) c.MainWinCol[i] = 15001 + static_cast<int32_t>(i);
    c.CategoriesWidth = 15008;

    c.CurrentFile = " D:\\Notes\\current.qmn ";
    c.CurrentCategory = 16001;
    c.SortMethod = 16002;
    c.SortAscend = true;
    c.UseHint = false;
    c.HintPosition = 16003;
    c.SymbolsLastFont = "Wingdings";
    // Five flags, alternating.
    c.ThkYouMsgDisplayed = {true, false, true, false, true};
    c.SuspendedNotificationBackgroundColor = 16004;

    // Only four slots are set, far apart, one of them holding nothing but blanks and a tab; every
    // other slot keeps what it held.
    c.MRU[0] = "D:\\Notes\\a.qmn";
    c.MRU[3] = " D:\\Notes\\d.qmn";
    c.MRU[5] = " \t ";
    c.MRU[24] = "D:\\Notes\\z.qmn";

    c.NetworkMode = true;
    c.AutoSync = false;
    c.Minutes = 18001;

    c.PrinterName = "Courier New";
    c.PrinterSize = 19001;
    c.PrinterColor = 19002;
    c.PrinterBold = true;
    c.PrinterStrikeout = false;
    c.PrinterItalics = true;
    c.PrinterUnderline = false;

    c.UseStartDelay = true;
    c.StartupDelay = 20001;
    c.ShowEditor = false;
    c.StartupCommandLineParameters = "/min";
    c.QuickStartGuide = true;

    c.CheckForUpdatesMethod = 21001;
    c.LogUpdateProgress = true;
    c.UpdateAvailableNotificationBackgroundColor = 21002;
    c.DisplayUpdateProgress = false;
    c.UpdateInstallerPath = " D:\\Setup\\qm-update.exe ";
    c.UpdateKey = "ABCD-1234";
    c.SaveTemporaryCheckForUpdatesFiles = true;
    c.InternalUpgradeTrack = false;
    c.InsiderUpgradeTrack = true;

    // Each history joins its entries with |, starting with the current text.
    c.EditorSearchText = "needle";
    c.EditorSearchHistory = "needle|haystack";
    c.EditorReplaceText = "pin";
    c.EditorReplaceHistory = "pin|nail";
}
