// The start-up values: the locale's patterns with their fall-backs, the long and short time
// patterns built from the locale's clock, and the module start-up itself.
#include <gtest/gtest.h>

#include <map>

#include "globals/StartupGlobals.h"
#include "globals/locale_patterns.h"
#include "platform/locale.h"

namespace {

using Items = std::map<uint32_t, std::string>;

// Stands in for the locale with a map: any item the map lacks reads as empty text, so
// patternsFrom({}) shows every fall-back at once.
DateTimePatterns patternsFrom(const Items& items) {
    return dateTimePatternsFromLocale([&items](uint32_t item) {
        const auto found = items.find(item);
        return found == items.end() ? std::string() : found->second;
    });
}

// patternsOf reads a named locale; the rows pin the long and short time each one yields, and en-US
// gives a short form without the marker.
TEST(StartupGlobals, TimePatternsOfEachLocale) {
    const struct {
        const char* locale;
        const char* longTime;
        const char* shortTime;
    } rows[] = {
        {"en-US", "h:mm:ss AMPM", "h:mm"}, {"en-GB", "hh:mm:ss", "HH:mm"}, {"de-DE", "hh:mm:ss", "HH:mm"},
        {"fr-FR", "hh:mm:ss", "HH:mm"},    {"es-ES", "h:mm:ss", "H:mm"},   {"it-IT", "hh:mm:ss", "HH:mm"},
        {"nl-NL", "hh:mm:ss", "HH:mm"},    {"pt-BR", "hh:mm:ss", "HH:mm"}, {"ja-JP", "h:mm:ss", "H:mm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        const DateTimePatterns patterns = patternsOf(row.locale);
        EXPECT_EQ(patterns.longTime, row.longTime);
        EXPECT_EQ(patterns.shortTime, row.shortTime);
    }
}

TEST(StartupGlobals, WhatTheLocaleDoesNotGiveFallsBack) {
    const DateTimePatterns patterns = patternsFrom({});
    EXPECT_EQ(patterns.dateSeparator, "/");
    EXPECT_EQ(patterns.timeSeparator, ":");
    EXPECT_EQ(patterns.shortDate, "m/d/yy");
    EXPECT_EQ(patterns.longDate, "mmmm d, yyyy");
    EXPECT_EQ(patterns.amText, "am");
    EXPECT_EQ(patterns.pmText, "pm");
    // No flags: the 12-hour clock, no leading zero, the marker at the end.
    EXPECT_EQ(patterns.longTime, "h:mm:ss AMPM");
    EXPECT_EQ(patterns.shortTime, "h:mm AMPM");
}

// A kLocaleITime other than 0 drops the marker, a kLocaleITLZero other than 0 doubles h, and
// kLocaleITimeMarkPosn 1 moves the marker to the front; even the 24-hour rows give hh, not HH. A
// flag that is no number counts as 0, so the last row matches the empty map.
TEST(StartupGlobals, TheClockFlagsBuildTheTimePatterns) {
    using namespace platform;
    const struct {
        const char* name;
        Items items;
        const char* longTime;
        const char* shortTime;
    } rows[] = {
        {"marker first", {{kLocaleITime, "0"}, {kLocaleITimeMarkPosn, "1"}}, "AMPM h:mm:ss", "AMPM h:mm"},
        {"leading zero", {{kLocaleITLZero, "1"}, {kLocaleITime, "1"}}, "hh:mm:ss", "hh:mm"},
        {"any number but 0 counts", {{kLocaleITLZero, "2"}, {kLocaleITime, "7"}}, "hh:mm:ss", "hh:mm"},
        {"a flag that is no number is 0", {{kLocaleITLZero, "x"}, {kLocaleITime, "yes"}}, "h:mm:ss AMPM", "h:mm AMPM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DateTimePatterns patterns = patternsFrom(row.items);
        EXPECT_EQ(patterns.longTime, row.longTime);
        EXPECT_EQ(patterns.shortTime, row.shortTime);
    }
}

// The short time is cut from kLocaleSTimeFormat: "h:mm:ss tt" loses ":ss tt", a marker in front
// stays, "H.mm.ss" keeps the dot before the seconds and gives "H.mm.", and "HH:mm" has nothing to
// lose.
TEST(StartupGlobals, TheShortTimeIsTheTimeFormatWithoutItsEnd) {
    const struct {
        const char* timeFormat;
        const char* shortTime;
    } rows[] = {
        {"h:mm:ss tt", "h:mm"}, {"HH:mm:ss", "HH:mm"}, {"tt h:mm:ss", "tt h:mm"},  // a marker in front stays
        {"ss:tt :", ""},        {"H.mm.ss", "H.mm."},  {"HH:mm", "HH:mm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timeFormat);
        EXPECT_EQ(patternsFrom({{platform::kLocaleSTimeFormat, row.timeFormat}}).shortTime, row.shortTime);
    }
}

// The name arrays start on Sunday and January: index 1 of the short day names is Mon.
TEST(StartupGlobals, DayNamesStartOnSunday) {
    const DateTimePatterns patterns = patternsOf("en-US");
    EXPECT_EQ(patterns.longDayNames.front(), "Sunday");
    EXPECT_EQ(patterns.longDayNames.back(), "Saturday");
    EXPECT_EQ(patterns.shortDayNames[1], "Mon");
    EXPECT_EQ(patterns.longMonthNames.front(), "January");
    EXPECT_EQ(patterns.shortMonthNames.back(), "Dec");
}

// Under a double-byte code page each run of double-byte characters in a pattern gets one pair of
// double quotes; text already in single quotes, a lead byte with no trail byte at the end, and the
// same bytes under a single-byte code page stay as they are.
TEST(StartupGlobals, DoubleByteCharactersOfPatternsAreQuoted) {
    using namespace platform;
    const struct {
        const char* name;
        const char* codePage;
        const char* longDate;
        const char* expected;
    } rows[] = {
        {"Japanese", "932",
         "yyyy\x94NM\x8C\x8E"
         "d",
         "yyyy\"\x94N\"M\"\x8C\x8E\"d"},
        {"characters in a row share their quotes", "932", "d\x93\xFA\x8B\xE0!", "d\"\x93\xFA\x8B\xE0\"!"},
        {"already quoted", "932", "d'\x94N'", "d'\x94N'"},
        {"a lead byte at the end", "932", "d\x94", "d\x94"},
        {"a single-byte code page", "1252", "d\x94N", "d\x94N"},
        {"Chinese", "936", "d\xC4\xEA", "d\"\xC4\xEA\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            patternsFrom({{kLocaleIDefaultAnsiCodePage, row.codePage}, {kLocaleSLongDate, row.longDate}}).longDate,
            row.expected);
    }
}

// The patterns are emptied first, so a filled short date afterwards can only come from
// startGlobals reading the user's locale; the flag set to true must come back false.
TEST(StartupGlobals, StartGlobalsTakesTheUsersLocaleAndClearsTheSeparatorFlag) {
    LogSeparatorPending = true;
    setProcessDateTimePatterns({});
    startGlobals();
    EXPECT_FALSE(LogSeparatorPending);
    EXPECT_EQ(processDateTimePatterns().shortDate, platform::localeInfo(platform::kLocaleSShortDate));
    EXPECT_FALSE(processDateTimePatterns().longTime.empty());
}

}  // namespace
