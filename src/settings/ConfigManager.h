// The settings catalogue: every product setting as a field of one object, which is at the same
// time the preference store the rest of the program writes through.
#pragma once

#include <memory>

#include "prefs/ConfigCommon.h"

class TConfigManager : public TConfigBase {
public:
    TConfigManager();
    ~TConfigManager() override;
};

// The one catalogue of the process, created by the main form's creation and freed with the form.
extern std::unique_ptr<TConfigManager> ConfigMgr;
