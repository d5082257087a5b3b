// The initialisation-file back end's opens.
#include "prefs/ConfigCommon.h"
#include "prefs/StoreError.h"

bool TConfigBase::OpenPref_File(cfgDataScope) { throw EStoreError("The file back end is not available."); }

bool TConfigBase::OpenPref_OnUSB(cfgDataScope) { throw EStoreError("The file back end is not available."); }
