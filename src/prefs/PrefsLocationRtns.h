// The process-wide preference location: where the store keeps settings, and its names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum : uint8_t {
    plRegistry = 0,
    plFile = 1,
    plOnUSB = 2,
    plRegistryDirect = 3,
};

// Registry at start; nothing in this program changes it.
extern uint8_t PrefLocation;

// Names of the locations 0 to 2; the direct registry location has none.
inline constexpr std::array<const char*, 3> PrefLocationNames = {"Registry", "File", "On USB"};

// The name of the current location, or empty text for a location without a name.
std::string PrefLocationName();
