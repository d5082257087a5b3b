// POSIX side: the values Windows reports through GetLocaleInfoA for common locales,
// in each locale's ANSI code page. The POSIX side answers from this table; the Windows build's
// tests compare it with the system's own answers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct LocaleRecord {
    const char* name;  // as Windows names it: "de-DE"
    const char* ansiCodePage;
    const char* dateSeparator;
    const char* timeSeparator;
    const char* shortDate;
    const char* longDate;
    const char* timeFormat;
    const char* twentyFourHour;   // LOCALE_ITIME
    const char* hourLeadingZero;  // LOCALE_ITLZERO
    const char* timeMarkerFirst;  // LOCALE_ITIMEMARKPOSN
    const char* am;
    const char* pm;
    std::array<const char*, 7> dayNames;  // Monday first, as Windows numbers them
    std::array<const char*, 7> abbreviatedDayNames;
    std::array<const char*, 12> monthNames;
    std::array<const char*, 12> abbreviatedMonthNames;
};

// Every row; the first is English (United States).
std::span<const LocaleRecord> localeRecords();

// The row of a locale name, compared without regard to letter case; nullptr when none.
const LocaleRecord* findLocaleRecord(std::string_view name);

// One item of a row (the kLocale* numbers of locale.h); empty for an item the table does not
// hold.
std::string localeRecordValue(const LocaleRecord& record, uint32_t item);

namespace posix {

// "de_DE.UTF-8@euro" -> de-DE. A name whose language and territory have no row takes the first
// row of its language ("fr_CA" -> fr-FR); anything else ("C", "POSIX", "") takes en-US.
const LocaleRecord& localeRecordFor(std::string_view posixName);

}  // namespace posix

}  // namespace platform
