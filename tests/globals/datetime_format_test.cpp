// The date-time pattern language: one table of (date-time, pattern, expected text) over every
// specifier, letter case and run length, the minutes rule, the 12/24-hour rules, quotes and the
// one-level expansion of the patterns a pattern refers to.
#include <gtest/gtest.h>

#include "globals/DateTimeFormat.h"
#include "globals/locale_patterns.h"

namespace {

using When = platform::LocalDateTime;

// The hour 17 separates 12-hour from 24-hour output, and the 45 milliseconds show zzz padding as
// 045.
const When kAfternoon{2022, 7, 15, 17, 23, 37, 45};  // a Friday
// Every field is a single digit (day 5, month 7, hour 5, minute 5, second 9, 7 milliseconds), so
// each padded form differs from the unpadded one.
const When kMorning{2022, 7, 5, 5, 5, 9, 7};         // a Tuesday
// A time of exactly zero makes c print the date alone.
const When kMidnight{2009, 1, 4, 0, 0, 0, 0};        // a Sunday
// The 500 milliseconds do not stop c from treating this time as midnight.
const When kMidnightAndAHalfSecond{2009, 1, 4, 0, 0, 0, 500};
const When kNoon{2022, 12, 31, 12, 0, 0, 0};
// At 00:30 the 12-hour clock shows 12, while the 24-hour clock shows 00.
const When kHalfPastMidnight{2022, 12, 31, 0, 30, 0, 0};
// The year 2005 shows y as "05" and yyy as the full "2005".
const When kYearFive{2005, 3, 1, 9, 0, 0, 0};
// Month 13 and day 40 still print as numbers, while their names come out empty.
const When kNoSuchMonth{2022, 13, 40, 1, 2, 3, 4};

// Rows leave out the locale unless it differs from en-US.
struct FormatCase {
    const char* name;
    When when;
    const char* pattern;
    std::string expected;
    const char* locale = "en-US";
};

TEST(DateTimeFormat, EveryRuleOfThePatternLanguage) {
    // The rows show the rules by example. m reads as minutes only directly after an h, with
    // nothing but non-letters or quoted text between. A run longer than a specifier's longest form
    // counts as that form. h is 12-hour when an unquoted marker comes later with no other h
    // between, or when a marker came earlier.
    const FormatCase rows[] = {
        // days
        {"d", kMorning, "d", "5"},
        {"dd", kMorning, "dd", "05"},
        {"ddd", kAfternoon, "ddd", "Fri"},
        {"dddd", kAfternoon, "dddd", "Friday"},
        {"ddddd is the short date", kAfternoon, "ddddd", "7/15/2022"},
        {"dddddd is the long date", kAfternoon, "dddddd", "Friday, July 15, 2022"},
        {"seven d count as six", kAfternoon, "ddddddd", "Friday, July 15, 2022"},
        {"a Sunday", kMidnight, "dddd ddd", "Sunday Sun"},
        // months
        {"m", kMorning, "m", "7"},
        {"mm", kMorning, "mm", "07"},
        {"mmm", kAfternoon, "mmm", "Jul"},
        {"mmmm", kAfternoon, "mmmm", "July"},
        {"five m count as four", kAfternoon, "mmmmm", "July"},
        {"month after a year", kAfternoon, "yyyy-mm-dd", "2022-07-15"},
        // years and eras
        {"y", kYearFive, "y", "05"},
        {"yy", kAfternoon, "yy", "22"},
        {"yyy", kYearFive, "yyy", "2005"},
        {"yyyy", kAfternoon, "yyyy", "2022"},
        {"five y count as four", kAfternoon, "yyyyy", "2022"},
        {"e is the year of the common era", kAfternoon, "e", "2022"},
        {"g: the Gregorian era has no name", kAfternoon, "g", ""},
        // time fields
        {"h", kMorning, "h", "5"},
        {"hh", kMorning, "hh", "05"},
        {"three h count as two", kMorning, "hhh", "05"},
        {"24-hour clock without a marker", kAfternoon, "h", "17"},
        {"n", kMorning, "n", "5"},
        {"nn", kMorning, "nn", "05"},
        {"three n count as two", kMorning, "nnn", "05"},
        {"s", kMorning, "s", "9"},
        {"ss", kMorning, "ss", "09"},
        {"three s count as two", kMorning, "sss", "09"},
        {"z", kMorning, "z", "7"},
        {"zz", kMorning, "zz", "07"},
        {"zzz", kMorning, "zzz", "007"},
        {"four z count as three", kAfternoon, "zzzz", "045"},
        // referenced patterns
        {"t is the short time, without its marker", kAfternoon, "t", "17:23"},
        {"tt is the long time", kAfternoon, "tt", "5:23:37 PM"},
        {"three t count as two", kMorning, "ttt", "5:05:09 AM"},
        {"c: date and time", kAfternoon, "c", "7/15/2022 5:23:37 PM"},
        {"c at midnight: the date alone", kMidnight, "c", "1/4/2009"},
        {"c: milliseconds do not count", kMidnightAndAHalfSecond, "c", "1/4/2009"},
        {"an empty pattern is c", kAfternoon, "", "7/15/2022 5:23:37 PM"},
        {"a blank pattern is no empty one", kAfternoon, " ", " "},
        // AM/PM
        {"am/pm in the afternoon", kAfternoon, "am/pm", "pm"},
        {"am/pm in the morning", kMorning, "am/pm", "am"},
        {"am/pm as written", kAfternoon, "Am/pM", "pM"},
        {"AM/PM", kMorning, "AM/PM", "AM"},
        {"a/p", kAfternoon, "a/p", "p"},
        {"A/P", kMorning, "A/P", "A"},
        {"ampm is the locale's text", kAfternoon, "ampm", "PM"},
        {"AMPM", kMorning, "AMPM", "AM"},
        {"noon is afternoon", kNoon, "am/pm", "pm"},
        // a as a day name
        {"aaa", kAfternoon, "aaa", "Fri"},
        {"aaaa", kAfternoon, "aaaa", "Friday"},
        {"a alone is copied", kAfternoon, "a", "a"},
        {"aa is copied", kAfternoon, "aa", "aa"},
        {"a before a marker", kAfternoon, "aampm", "aPM"},
        // letter case and runs
        {"letters in either case", kAfternoon, "DDDD MMMM YYYY HH:NN:SS ZZZ", "Friday July 2022 17:23:37 045"},
        {"a change of case ends a run", kMorning, "Dd", "55"},
        {"and the other way", kMorning, "dD", "55"},
        {"mixed-case month run", kAfternoon, "Mmmm", "7Jul"},
        // minutes after an hour
        {"m after h is minutes", kAfternoon, "h:mm", "17:23"},
        {"m directly after h", kAfternoon, "hm", "1723"},
        {"only non-letters between", kAfternoon, "h-/ m", "17-/ 23"},
        {"quoted text between", kAfternoon, "h'x'm", "17x23"},
        {"a letter between", kAfternoon, "h x m", "17 x 7"},
        {"a field between", kAfternoon, "h n m", "17 23 7"},
        {"m before h is the month", kAfternoon, "m h", "7 17"},
        {"mmm after h is the month name", kAfternoon, "h mmm", "17 Jul"},
        {"m after a referenced pattern", kAfternoon, "t m", "17:23 7"},
        // 12-hour rules
        {"a marker follows", kAfternoon, "h:mm am/pm", "5:23 pm"},
        {"a marker follows, morning", kMorning, "h:mm am/pm", "5:05 am"},
        {"hh in the morning", kMorning, "hh:nn a/p", "05:05 a"},
        {"a marker came earlier", kAfternoon, "ampm h", "PM 5"},
        {"a/p came earlier", kAfternoon, "a/p hh", "p 05"},
        {"another hour comes first", kAfternoon, "h h am/pm", "17 5 pm"},
        {"an a that starts no marker", kAfternoon, "h ax", "17 ax"},
        {"a quoted marker does not count", kAfternoon, "h 'am/pm'", "17 am/pm"},
        {"an unclosed quote hides the rest", kAfternoon, "h 'am/pm", "17 am/pm"},
        {"other letters are passed over", kAfternoon, "h:mm:ss:zzz AMPM", "5:23:37:045 PM"},
        {"midnight is 12", kHalfPastMidnight, "h:nn ampm", "12:30 AM"},
        {"noon is 12", kNoon, "hh ampm", "12 PM"},
        {"24-hour midnight", kHalfPastMidnight, "hh:nn", "00:30"},
        {"a marker in the outer pattern", kAfternoon, "t am/pm", "17:23 pm"},
        // separators, quotes, other characters
        {"the locale's separators", kAfternoon, "d/m/yy h:nn", "15.7.22 17:23", "de-DE"},
        {"single quotes", kAfternoon, "'dd' d", "dd 15"},
        {"double quotes", kAfternoon, "\"mm\" m", "mm 7"},
        {"quotes of the other kind inside", kAfternoon, "'a\"b' \"c'd\"", "a\"b c'd"},
        {"an unclosed quote", kAfternoon, "d 'yyyy", "15 yyyy"},
        {"an empty quote", kAfternoon, "d''d", "1515"},
        {"other characters", kAfternoon, "[d] #1 \xE9", "[15] #1 \xE9"},
        {"other letters", kAfternoon, "bfijkloqruvwx", "bfijkloqruvwx"},
        // the event log's default pattern
        {"the event log's default", kAfternoon, "dddd, MMMM d, yyyy h:mm:ss:zzz AMPM",
         "Friday, July 15, 2022 5:23:37:045 PM"},
        // other locales
        {"long date in German", kAfternoon, "dddddd", "Freitag, 15. Juli 2022", "de-DE"},
        {"long time in German", kMorning, "tt", "05:05:09", "de-DE"},
        {"short time in German", kAfternoon, "t", "17:23", "de-DE"},
        {"long date in Spanish keeps the quoted words", kAfternoon, "dddddd", "viernes, 15 de julio de 2022", "es-ES"},
        {"long date in Japanese", kAfternoon, "dddddd",
         "2022\x94N"
         "7\x8C\x8E"
         "15\x93\xFA\x8B\xE0\x97j\x93\xFA",
         "ja-JP"},
        // dates that do not exist
        {"month 13 has a number but no name", kNoSuchMonth, "m mmm mmmm|", "13  |"},
        {"nor a day name", kNoSuchMonth, "d ddd dddd|", "40  |"},
    };
    for (const FormatCase& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is formatted with the patterns of its own locale.
        EXPECT_EQ(formatDateTime(row.pattern, row.when, patternsOf(row.locale)), row.expected);
    }
}

TEST(DateTimeFormat, ReferencesAreExpandedOneLevelDeep) {
    DateTimePatterns patterns = patternsOf("en-US");
    // The replaced patterns refer to other patterns. One-level expansion means the references
    // inside them produce nothing and only their blanks remain: "<d c t tt ddddd dddddd>" gives
    // "<15" followed by five blanks and ">".
    patterns.shortDate = "<d c t tt ddddd dddddd>";
    // The 12-hour hour and the pm come from the marker inside this pattern, while the nested tt
    // expands to nothing.
    patterns.longTime = "{h:nn am/pm tt}";
    const struct {
        const char* name;
        const char* pattern;
        std::string expected;
    } rows[] = {
        {"short date", "ddddd", "<15     >"},
        {"long time", "tt", "{5:23 pm }"},
        {"c", "c", "<15     > {5:23 pm }"},
        {"empty pattern", "", "<15     > {5:23 pm }"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formatDateTime(row.pattern, kAfternoon, patterns), row.expected);
    }
}

TEST(DateTimeFormat, TheProcessPatternsAreUsedByDefault) {
    const DateTimePatterns saved = processDateTimePatterns();
    // The German patterns make the two-argument call visibly different from en-US, through the day
    // name and the "." that replaces "/".
    setProcessDateTimePatterns(patternsOf("de-DE"));
    EXPECT_EQ(formatDateTime("dddd d/m", kAfternoon), "Freitag 15.7");
    // Restoring the patterns keeps the German ones out of later tests, because EXPECT_EQ does not
    // end the test early.
    setProcessDateTimePatterns(saved);
}

}  // namespace
