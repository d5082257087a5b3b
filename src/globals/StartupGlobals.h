// The process-wide values fixed when the program starts: the date and time patterns and texts
// of the user's locale, and the event log's separator flag. The program start-up runs
// startGlobals before anything else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "globals/DateTimeFormat.h"

// When true, the event log's next entry is preceded by a separator line.
extern bool LogSeparatorPending;

// A locale's text for one LOCALE_* item (platform/locale.h); empty when it gives none.
using LocaleQuery = std::function<std::string(uint32_t Item)>;

// The patterns and texts of a locale, each with its fall-back when the locale gives none. The
// long time pattern is built from the locale's clock flags; the short time pattern is the
// locale's time format without its trailing seconds and AM/PM marker.
DateTimePatterns dateTimePatternsFromLocale(const LocaleQuery& Query);

// The process's patterns: the user's locale's, as startGlobals took them. Before startGlobals
// (a test program) the first use takes them.
const DateTimePatterns& processDateTimePatterns();

// The module start-up: takes the user's locale's patterns and clears LogSeparatorPending.
void startGlobals();

// Replaces the process's patterns (tests that need a known locale).
void setProcessDateTimePatterns(DateTimePatterns Patterns);
