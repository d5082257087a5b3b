// The registry back end's table entries: one set for a single layer (machine and direct modes),
// one for the user's values layered over the machine's.
#pragma once

class TConfigBase;

// Entries working on Reg alone. Close frees Reg, and UserReg too when FreeUserReg is set.
void fillSingleLayerEntries(TConfigBase& Store, bool FreeUserReg);

// Entries reading UserReg before Reg and writing to UserReg only where the user departs from the
// machine. Close frees both.
void fillLayeredEntries(TConfigBase& Store);
