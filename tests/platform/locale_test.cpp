// Locale information, the same contract on both sides of the seam. Under wine this compares the
// locale table with the system's own answers, item by item, for every locale of the table.
#include <gtest/gtest.h>

#include <vector>

#include "platform/locale.h"
#include "platform/posix/locale_table.h"

namespace {

// Gives 11 single items, then 7 × 2 day items and 12 × 2 month items, 49 in all. This relies on
// the day and month constants running consecutively from their Name1 values.
std::vector<uint32_t> everyItem() {
    std::vector<uint32_t> items = {
        platform::kLocaleSDate,
        platform::kLocaleSTime,
        platform::kLocaleSShortDate,
        platform::kLocaleSLongDate,
        platform::kLocaleITime,
        platform::kLocaleITLZero,
        platform::kLocaleS1159,
        platform::kLocaleS2359,
        platform::kLocaleSTimeFormat,
        platform::kLocaleITimeMarkPosn,
        platform::kLocaleIDefaultAnsiCodePage,
    };
    for (uint32_t i = 0; i < 7; ++i) {
        items.push_back(platform::kLocaleSDayName1 + i);
        items.push_back(platform::kLocaleSAbbrevDayName1 + i);
    }
    for (uint32_t i = 0; i < 12; ++i) {
        items.push_back(platform::kLocaleSMonthName1 + i);
        items.push_back(platform::kLocaleSAbbrevMonthName1 + i);
    }
    return items;
}

// Exactly 9 records are expected. For each record and each item, localeInfo by the record's name
// must equal the record's own value in the table.
TEST(Locale, TheTableHoldsWhatTheSystemReports) {
    const std::vector<uint32_t> items = everyItem();
    ASSERT_EQ(platform::localeRecords().size(), 9u);
    for (const platform::LocaleRecord& record : platform::localeRecords()) {
        for (uint32_t item : items) {
            SCOPED_TRACE(std::string(record.name) + " item " + std::to_string(item));
            EXPECT_EQ(platform::localeInfo(record.name, item), platform::localeRecordValue(record, item));
        }
    }
}

// The first day name is Monday and the seventh is Sunday. The third month name for de-DE must
// match the expected 8-bit bytes exactly.
TEST(Locale, DayNamesRunFromMondayToSunday) {
    EXPECT_EQ(platform::localeInfo("en-US", platform::kLocaleSDayName1), "Monday");
    EXPECT_EQ(platform::localeInfo("en-US", platform::kLocaleSDayName1 + 6), "Sunday");
    EXPECT_EQ(platform::localeInfo("de-DE", platform::kLocaleSMonthName1 + 2), "M\xE4rz");
}

// An unknown locale name gives an empty string, not some fallback locale's answer.
TEST(Locale, AnUnknownLocaleGivesNothing) { EXPECT_EQ(platform::localeInfo("xx-QQ", platform::kLocaleSShortDate), ""); }

// The user's locale differs from machine to machine, so each item is only checked to be non-empty.
TEST(Locale, TheUsersLocaleHasItsPatterns) {
    for (uint32_t item : {platform::kLocaleSDate, platform::kLocaleSTime, platform::kLocaleSShortDate,
                          platform::kLocaleSLongDate, platform::kLocaleITime, platform::kLocaleSMonthName1}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(platform::localeInfo(item).empty());
    }
}

}  // namespace
