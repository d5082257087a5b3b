// The section codes of the settings catalogue, their names (each also the subkey below the
// product key) and the value names the product reserves without any group here writing them.
#pragma once

#include <array>
#include <cstdint>

#include "prefs/ConfigCommon.h"  // ProductKey

// Section codes: the index into SectionNames and the argument of saveSettings.
enum : uint8_t {
    scAll = 0,  // saveSettings: every group
    scAdvOptions = 1,
    scActivation = 2,
    scAppearance = 3,
    scBackup = 4,
    scCustCommands = 5,
    scDelays = 6,
    scDialogs = 7,
    scDictionary = 8,
    scFiles = 9,
    scPersistentFiles = 10,
    scFilePaths = 11,
    scFonts = 12,
    scGeneral = 13,
    scLogs = 14,
    scWindows = 15,
    scMiscellaneous = 16,
    scMRU = 17,
    scNetwork = 18,
    scPrinter = 19,
    scStartup = 20,
    scUpdates = 21,
    scDontAsk = 22,
    scTemp = 23,
    scUnknown = 24,
    scEditor = 25,
    scMainWindow = 26,
    scRoot = 27,  // the product key itself: its name is empty
};

// Indexed by section code. Codes 0 and 27 have no name: 0 stands for every group, 27 for the
// product key itself.
// One name a line, in code order.
// clang-format off
inline constexpr std::array<const char*, 28> SectionNames = {
    "",
    "AdvOptions",
    "Activation",
    "Appearance",
    "Backup",
    "Cust Commands",
    "Delays",
    "Dialogs",
    "Dictionary",
    "Files",
    "Persistent Files",
    "File Paths",
    "Fonts",
    "General",
    "Logs",
    "Windows",
    "Miscellaneous",
    "MRU",
    "Network",
    "Printer",
    "Startup",
    "Updates",
    "Dont Ask",
    "$Temp",
    "$Unknown",
    "Editor",
    "Main Window",
    "",
};
// clang-format on

// Value names the product keeps for itself; no group of this program writes them, and no other
// setting may take their names.
inline constexpr std::array<const char*, 7> UnsavedValueNames = {
    "Show Thank You Reminders",
    "Dont Show Export Password Warning",
    "Dont Show Export Insert Image Warning",
    "Dont Show Command Compatibility Warning",
    "Dont Show Find Continue From Top",
    "Check Drive Type",
    "Dont Show Command will not Work Warning",
};
