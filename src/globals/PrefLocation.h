// The process-wide preference location: where the store keeps the settings. It sits with the
// global services because the special folders follow it as well (On USB moves the documents,
// temporary and common folders beside the program); the store's names for it are in
// prefs/PrefsLocationRtns.h.
#pragma once

#include <cstdint>

enum : uint8_t {
    plRegistry = 0,
    plFile = 1,
    plOnUSB = 2,
    plRegistryDirect = 3,
};

// Registry at start; nothing in this program changes it.
extern uint8_t PrefLocation;
