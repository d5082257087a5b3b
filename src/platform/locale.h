// Locale information, as GetLocaleInfoA reports it: texts in the locale's ANSI code page.
// Windows: GetLocaleInfoA. POSIX: the table of locale_table.h, the row chosen by LC_ALL, LC_TIME
// or LANG (the first that is set), English (United States) when none matches.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The items this system asks for (LOCALE_* numbers).
inline constexpr uint32_t kLocaleSDate = 0x1D;
inline constexpr uint32_t kLocaleSTime = 0x1E;
inline constexpr uint32_t kLocaleSShortDate = 0x1F;
inline constexpr uint32_t kLocaleSLongDate = 0x20;
inline constexpr uint32_t kLocaleITime = 0x23;
inline constexpr uint32_t kLocaleITLZero = 0x25;
inline constexpr uint32_t kLocaleS1159 = 0x28;
inline constexpr uint32_t kLocaleS2359 = 0x29;
inline constexpr uint32_t kLocaleSDayName1 = 0x2A;          // Monday; 0x30 is Sunday
inline constexpr uint32_t kLocaleSAbbrevDayName1 = 0x31;    // Monday; 0x37 is Sunday
inline constexpr uint32_t kLocaleSMonthName1 = 0x38;        // January to 0x43, December
inline constexpr uint32_t kLocaleSAbbrevMonthName1 = 0x44;  // January to 0x4F, December
inline constexpr uint32_t kLocaleSTimeFormat = 0x1003;
inline constexpr uint32_t kLocaleIDefaultAnsiCodePage = 0x1004;
inline constexpr uint32_t kLocaleITimeMarkPosn = 0x1005;

// The user's locale's text for one item; empty when the locale gives none.
std::string localeInfo(uint32_t item);

// The same for a locale named the way Windows names them ("de-DE"); empty for a locale or an
// item the system does not know.
std::string localeInfo(const std::string& localeName, uint32_t item);

}  // namespace platform
