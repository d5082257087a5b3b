// The settings catalogue object.
#include "settings/ConfigManager.h"

std::unique_ptr<TConfigManager> ConfigMgr;

TConfigManager::TConfigManager() = default;
TConfigManager::~TConfigManager() = default;
