// POSIX side of the registry: where the two hive files live, and how long a run waits for a hive
// that another program holds locked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace platform::posix {

inline constexpr char kRegistryDirVariable[] = "QM_REGISTRY_DIR";
inline constexpr char kRegistryBusyVariable[] = "QM_REGISTRY_BUSY_MS";

// QM_REGISTRY_DIR, when set and not empty, holds both hives. Otherwise HKEY_CURRENT_USER lives in
// the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) under "registerquillmark",
// and HKEY_LOCAL_MACHINE in /var/lib/registerquillmark.
std::string hiveFilePath(registry::Root root);

// The milliseconds one run may spend waiting for a hive that another program keeps locked, over
// all its calls together: QM_REGISTRY_BUSY_MS when it is a decimal number, else 30000.
uint32_t busyAllowanceMs();

}  // namespace platform::posix
