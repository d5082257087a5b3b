// Test support for the catalogue: the golden REGEDIT4 export of saveSettings(0) over the distinct
// catalogue, and the save that should reproduce it.
#pragma once

#include <string>

// The golden file's bytes.
std::string goldenExportText();

// Saves every group of a catalogue filled with distinct values into the current (fresh) registry;
// no box may appear.
void saveDistinctCatalogue();
