// The date-time pattern language in which the system writes dates and times (the event log's
// timestamps and file-name tags, the "Log Format" setting). A pattern is read from left to right;
// letters are recognised in either case, and a run of one letter in one case counts its
// repetitions. Runs longer than the longest form of their letter count as that form.
//
//   d dd / ddd dddd / ddddd dddddd   day, two-digit day / short, long day name / the short, long date
//   m mm / mmm mmmm                  month number, two digits / short, long month name; directly
//                                    after an hour field (only non-letters between) m and mm are minutes
//   y yy / yyy yyyy                  year in two / four digits
//   e g                              year of the era, era name (the Gregorian calendar: the year, nothing)
//   h hh, n nn, s ss, z zz zzz       hour, minute, second, millisecond (at least 1, 2 or 3 digits)
//   t tt                             the short, long time pattern
//   c                                the short date, then a blank and the long time unless the time is 00:00:00
//   am/pm a/p                        the letters before or after the slash, as written
//   ampm                             the AM or PM text
//   aaa aaaa                         short, long day name
//   / :                              the date, time separator
//   '...' "..."                      the text without its quotes (to the end when a quote is not closed)
//
// The hour is on the 12-hour clock when an am/pm, a/p or ampm was written earlier in the same
// pattern, or when the first a, A, h or H after the hour field (outside quotes) starts one.
// The patterns behind c, ddddd, dddddd, t and tt are expanded one level deep: a reference inside
// them writes nothing. An empty pattern is read as c. Other characters are copied.
#pragma once

#include <array>
#include <string>

#include "platform/clock.h"

// The texts and patterns that a pattern refers to.
struct DateTimePatterns {
    std::string dateSeparator;
    std::string timeSeparator;
    std::string shortDate;
    std::string longDate;
    std::string shortTime;
    std::string longTime;
    std::string amText;
    std::string pmText;
    std::array<std::string, 12> shortMonthNames;  // January first
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;  // Sunday first
    std::array<std::string, 7> longDayNames;
};

// Any pattern is accepted; the text grows at most linearly with the pattern. A field of a date
// that does not exist (month 13) writes its number but no name.
std::string formatDateTime(const std::string& Pattern, const platform::LocalDateTime& When,
                           const DateTimePatterns& Patterns);

// The same with the process's patterns (StartupGlobals.h).
std::string formatDateTime(const std::string& Pattern, const platform::LocalDateTime& When);
