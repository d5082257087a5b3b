// Test support for the globals tests: sets PrefLocation for one test and restores it afterwards.
#pragma once

#include <cstdint>

#include "globals/PrefLocation.h"

class LocationGuard {
public:
    explicit LocationGuard(uint8_t location) : saved_(PrefLocation) { PrefLocation = location; }
    ~LocationGuard() { PrefLocation = saved_; }
    LocationGuard(const LocationGuard&) = delete;
    LocationGuard& operator=(const LocationGuard&) = delete;

private:
    uint8_t saved_;
};
