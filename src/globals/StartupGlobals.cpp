// The start-up values: the locale's patterns with their fall-backs, and the separator flag.
#include "globals/StartupGlobals.h"

#include <utility>

#include "platform/locale.h"

bool LogSeparatorPending = false;

namespace {

constexpr char kDefaultDateSeparator[] = "/";
constexpr char kDefaultTimeSeparator[] = ":";
constexpr char kDefaultShortDate[] = "m/d/yy";
constexpr char kDefaultLongDate[] = "mmmm d, yyyy";
constexpr char kDefaultAmText[] = "am";
constexpr char kDefaultPmText[] = "pm";
constexpr char kMarker[] = "AMPM";

std::string orDefault(std::string Value, const char* Default) { return Value.empty() ? Default : Value; }

// A numeric item: its leading digits, 0 when there are none.
int numberOf(const LocaleQuery& Query, uint32_t Item) {
    int value = 0;
    for (const char c : Query(Item)) {
        if (c < '0' || c > '9' || value > 100000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The hour field, the rest, and on the 12-hour clock the AM/PM marker where the locale puts it.
std::string timePattern(const LocaleQuery& Query, const char* Rest) {
    // Built by appending only: the 32-bit compiler's overlap check misreads text inserted in front.
    std::string pattern;
    const bool twelveHour = numberOf(Query, platform::kLocaleITime) == 0;
    const bool markerFirst = twelveHour && numberOf(Query, platform::kLocaleITimeMarkPosn) != 0;
    if (markerFirst) pattern.append(kMarker).append(" ");
    pattern.append(numberOf(Query, platform::kLocaleITLZero) != 0 ? "hh" : "h").append(Rest);
    if (twelveHour && !markerFirst) pattern.append(" ").append(kMarker);
    return pattern;
}

// The locale's time format ("h:mm:ss tt") without its trailing seconds and marker ("h:mm").
std::string withoutSecondsAndMarker(std::string Format) {
    while (!Format.empty() &&
           (Format.back() == ' ' || Format.back() == ':' || Format.back() == 's' || Format.back() == 't'))
        Format.pop_back();
    return Format;
}

// In a double-byte code page the second byte of a character can be any letter, which the
// pattern language would take for a field; such characters are put in quotes.
bool isLeadByte(unsigned char c, int CodePage) {
    switch (CodePage) {
        case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        case 936:
        case 949:
        case 950: return c >= 0x81 && c <= 0xFE;
        default: return false;
    }
}

std::string quoteDoubleByteCharacters(const std::string& Pattern, int CodePage) {
    std::string result;
    char openQuote = 0;
    bool quotedHere = false;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const char c = Pattern[i];
        const bool doubleByte =
            !openQuote && i + 1 < Pattern.size() && isLeadByte(static_cast<unsigned char>(c), CodePage);
        if (quotedHere && !doubleByte) {
            result += '"';
            quotedHere = false;
        }
        if (doubleByte) {
            if (!quotedHere) result += '"';
            quotedHere = true;
            result += c;
            result += Pattern[++i];
            continue;
        }
        if (openQuote && c == openQuote)
            openQuote = 0;
        else if (!openQuote && (c == '\'' || c == '"'))
            openQuote = c;
        result += c;
    }
    if (quotedHere) result += '"';
    return result;
}

DateTimePatterns& processPatterns() {
    static DateTimePatterns patterns =
        dateTimePatternsFromLocale([](uint32_t Item) { return platform::localeInfo(Item); });
    return patterns;
}

}  // namespace

DateTimePatterns dateTimePatternsFromLocale(const LocaleQuery& Query) {
    const int codePage = numberOf(Query, platform::kLocaleIDefaultAnsiCodePage);
    const auto pattern = [&](uint32_t Item, const char* Default) {
        return quoteDoubleByteCharacters(orDefault(Query(Item), Default), codePage);
    };
    DateTimePatterns p;
    p.dateSeparator = orDefault(Query(platform::kLocaleSDate), kDefaultDateSeparator);
    p.timeSeparator = orDefault(Query(platform::kLocaleSTime), kDefaultTimeSeparator);
    p.shortDate = pattern(platform::kLocaleSShortDate, kDefaultShortDate);
    p.longDate = pattern(platform::kLocaleSLongDate, kDefaultLongDate);
    p.amText = orDefault(Query(platform::kLocaleS1159), kDefaultAmText);
    p.pmText = orDefault(Query(platform::kLocaleS2359), kDefaultPmText);
    p.longTime = timePattern(Query, ":mm:ss");

    const std::string timeFormat = Query(platform::kLocaleSTimeFormat);
    p.shortTime = timeFormat.empty() ? timePattern(Query, ":mm")
                                     : quoteDoubleByteCharacters(withoutSecondsAndMarker(timeFormat), codePage);

    for (uint32_t i = 0; i < 12; ++i) {
        p.shortMonthNames[i] = Query(platform::kLocaleSAbbrevMonthName1 + i);
        p.longMonthNames[i] = Query(platform::kLocaleSMonthName1 + i);
    }
    // The locale numbers its days from Monday; the pattern language from Sunday.
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t fromMonday = (i + 6) % 7;
        p.shortDayNames[i] = Query(platform::kLocaleSAbbrevDayName1 + fromMonday);
        p.longDayNames[i] = Query(platform::kLocaleSDayName1 + fromMonday);
    }
    return p;
}

const DateTimePatterns& processDateTimePatterns() { return processPatterns(); }

void setProcessDateTimePatterns(DateTimePatterns Patterns) { processPatterns() = std::move(Patterns); }

void startGlobals() {
    setProcessDateTimePatterns(dateTimePatternsFromLocale([](uint32_t Item) { return platform::localeInfo(Item); }));
    LogSeparatorPending = false;
}
