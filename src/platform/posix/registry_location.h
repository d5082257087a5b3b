// POSIX side of the registry: where the two hive files live.
#pragma once

#include <string>

#include "platform/registry.h"

namespace platform::posix {

inline constexpr char kRegistryDirVariable[] = "QM_REGISTRY_DIR";

// QM_REGISTRY_DIR, when set and not empty, holds both hives. Otherwise HKEY_CURRENT_USER lives in
// the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) under "registerquillmark",
// and HKEY_LOCAL_MACHINE in /var/lib/registerquillmark.
std::string hiveFilePath(registry::Root root);

}  // namespace platform::posix
