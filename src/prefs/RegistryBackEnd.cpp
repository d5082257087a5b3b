// The registry back end's opens.
#include "prefs/ConfigCommon.h"
#include "prefs/StoreError.h"

bool TConfigBase::OpenPref_Registry(cfgDataScope, const std::string&, bool, bool) {
    throw EStoreError("The registry back end is not available.");
}

bool TConfigBase::OpenPref_RegistryDirect(cfgDataScope, const std::string&, bool) {
    throw EStoreError("The registry back end is not available.");
}
