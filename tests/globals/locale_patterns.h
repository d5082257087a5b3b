// Test support for the globals tests: the date-time patterns of a locale of the locale table,
// the same on both sides of the seam.
#pragma once

#include <string>

#include "globals/StartupGlobals.h"
#include "platform/posix/locale_table.h"

inline DateTimePatterns patternsOf(const std::string& localeName) {
    const platform::LocaleRecord* record = platform::findLocaleRecord(localeName);
    if (record == nullptr) return {};
    return dateTimePatternsFromLocale([record](uint32_t item) { return platform::localeRecordValue(*record, item); });
}
