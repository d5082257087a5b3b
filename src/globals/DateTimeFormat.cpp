// The date-time pattern language: one pass over the pattern, with a nested pass for the
// patterns it refers to.
#include "globals/DateTimeFormat.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "globals/StartupGlobals.h"

namespace {

// The process's patterns refer to no further pattern: a reference one level down writes nothing.
constexpr int kDeepestLevel = 1;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isQuote(char c) { return c == '\'' || c == '"'; }

bool startsNoCase(std::string_view text, size_t at, std::string_view head) {
    // The caller keeps at within the text. The head must be given in lowercase, since only the
    // text side is lowered; "AM/PM" and "am/pm" both match.
    if (text.size() - at < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (lowerAscii(text[at + i]) != head[i]) return false;
    return true;
}

// The AM/PM forms, longest match first where one heads another.
enum class Marker { None, AmPmLetters, APLetter, LocaleText };

Marker markerAt(std::string_view pattern, size_t at) {
    if (startsNoCase(pattern, at, "am/pm")) return Marker::AmPmLetters;
    if (startsNoCase(pattern, at, "a/p")) return Marker::APLetter;
    if (startsNoCase(pattern, at, "ampm")) return Marker::LocaleText;
    return Marker::None;
}

size_t markerLength(Marker marker) {
    switch (marker) {
        case Marker::AmPmLetters: return 5;
        case Marker::APLetter: return 3;
        case Marker::LocaleText: return 4;
        case Marker::None: break;
    }
    return 0;
}

// Where the quoted text starting at `at` ends: after its closing quote, or at the end.
size_t afterQuoted(std::string_view pattern, size_t at) {
    // Only the same quote character closes, so a double quote inside single quotes is literal
    // text.
    const size_t close = pattern.find(pattern[at], at + 1);
    return close == std::string_view::npos ? pattern.size() : close + 1;
}

// Whether an hour field that ends at `from` is on the 12-hour clock by what follows it: the
// first a or h outside quotes decides.
bool markerFollows(std::string_view pattern, size_t from) {
    // Quoted text is skipped whole, so "hh 'h' ampm" still reaches the marker. An a that starts no
    // marker, as in "aaa", ends the search with false.
    for (size_t at = from; at < pattern.size();) {
        const char c = lowerAscii(pattern[at]);
        if (isQuote(pattern[at])) {
            at = afterQuoted(pattern, at);
        } else if (c == 'a') {
            return markerAt(pattern, at) != Marker::None;
        } else if (c == 'h') {
            return false;
        } else {
            ++at;
        }
    }
    return false;
}

void appendNumber(std::string& text, int value, size_t minimumDigits) {
    // The magnitude is taken as long long so that the lowest int does not overflow. The sign goes
    // before the zero padding, which counts digits only: -5 with two digits gives "-05".
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (value < 0) text += '-';
    if (digits.size() < minimumDigits) text.append(minimumDigits - digits.size(), '0');
    text += digits;
}

class PatternWriter {
public:
    PatternWriter(const platform::LocalDateTime& When, const DateTimePatterns& Patterns)
        : when_(When), patterns_(Patterns) {}

    std::string text;

    void write(std::string_view pattern, int level) {
        // Referenced patterns are written at level + 1, so anything they refer to in turn (level
        // 2) writes nothing.
        if (level > kDeepestLevel) return;
        Fields state;
        for (size_t at = 0; at < pattern.size();) {
            const char c = pattern[at];
            if (isQuote(c)) {
                const size_t end = afterQuoted(pattern, at);
                // When the quote is closed, close points at it and the text between is copied:
                // "'ab'x" copies "ab", then x. An unclosed quote copies everything to the end.
                const size_t close = end > at + 1 && pattern[end - 1] == c ? end - 1 : end;
                text.append(pattern.substr(at + 1, close - at - 1));
                at = end;
            } else if (!isLetter(c)) {
                // The separators are whole strings and may be empty or longer than one character.
                if (c == '/')
                    text += patterns_.dateSeparator;
                else if (c == ':')
                    text += patterns_.timeSeparator;
                else
                    text += c;
                ++at;
            } else {
                at = writeLetters(pattern, at, level, state);
            }
        }
    }

private:
    // What the fields written so far in one pattern mean for the next ones.
    struct Fields {
        // A marker already written in this pattern puts every later hour field in the same pattern
        // on the 12-hour clock.
        bool markerWritten = false;
        // Set only by letter fields, so non-letters such as ":" between "hh" and "mm" leave it
        // standing. Each write call has its own Fields, so a nested pattern starts fresh.
        bool afterHour = false;
    };

    // Writes the field that starts at `at` and returns where the next one starts.
    size_t writeLetters(std::string_view pattern, size_t at, int level, Fields& state) {
        const char letter = lowerAscii(pattern[at]);
        // Markers are tried before the run is counted, so the a of "am/pm" is not read as a
        // day-name run.
        if (letter == 'a') {
            const Marker marker = markerAt(pattern, at);
            if (marker != Marker::None) {
                writeMarker(pattern.substr(at, markerLength(marker)), marker);
                state.markerWritten = true;
                state.afterHour = false;
                return at + markerLength(marker);
            }
        }
        // The run counts only the identical character, so "dD" is two runs of one.
        size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == pattern[at]) ++run;
        const size_t next = at + run;
        // Reads whether the previous letter field was an hour and records whether this one is.
        const bool afterHour = std::exchange(state.afterHour, letter == 'h');

        switch (letter) {
            case 'd': writeDay(run, level); break;
            case 'm':
                // "hh:mm" writes minutes, while "hh:mmm" writes the month name, because its run is
                // three.
                if (afterHour && run <= 2)
                    appendNumber(text, when_.minute, run);
                else
                    writeMonth(run);
                break;
            // Two letters or fewer give the last two digits, so 2024 gives "24". Longer runs give
            // the year with at least four digits.
            case 'y': appendNumber(text, run <= 2 ? when_.year % 100 : when_.year, run <= 2 ? 2 : 4); break;
            case 'e': appendNumber(text, when_.year, 1); break;
            case 'g': break;  // the Gregorian calendar has no era names
            // The digit count is capped at two, so "hhh" writes like "hh".
            case 'h': writeHour(std::min<size_t>(run, 2), state.markerWritten || markerFollows(pattern, next)); break;
            case 'n': appendNumber(text, when_.minute, std::min<size_t>(run, 2)); break;
            case 's': appendNumber(text, when_.second, std::min<size_t>(run, 2)); break;
            case 'z': appendNumber(text, when_.millisecond, std::min<size_t>(run, 3)); break;
            case 't': write(run == 1 ? patterns_.shortTime : patterns_.longTime, level + 1); break;
            case 'c': writeDateAndTime(level); break;
            case 'a':
                if (run >= 3) {
                    writeDayName(run == 3 ? patterns_.shortDayNames : patterns_.longDayNames);
                    break;
                }
                // One a at a time, so that a marker may start at the next one.
                text += pattern[at];
                return at + 1;
            // Letters without a meaning are copied as written, the whole run at once.
            default: text.append(pattern.substr(at, run)); break;
        }
        return next;
    }

    void writeMarker(std::string_view written, Marker marker) {
        const bool morning = when_.hour < 12;
        switch (marker) {
            // The letters keep their written case: at 15:00 "AM/PM" gives "PM" and "am/pm" gives
            // "pm".
            case Marker::AmPmLetters: text.append(written.substr(morning ? 0 : 3, 2)); break;
            case Marker::APLetter: text += written[morning ? 0 : 2]; break;
            case Marker::LocaleText: text += morning ? patterns_.amText : patterns_.pmText; break;
            case Marker::None: break;
        }
    }

    void writeDay(size_t run, int level) {
        switch (run) {
            case 1:
            case 2: appendNumber(text, when_.day, run); break;
            case 3: writeDayName(patterns_.shortDayNames); break;
            case 4: writeDayName(patterns_.longDayNames); break;
            case 5: write(patterns_.shortDate, level + 1); break;
            default: write(patterns_.longDate, level + 1); break;
        }
    }

    void writeMonth(size_t run) {
        if (run <= 2) return appendNumber(text, when_.month, run);
        // A month outside 1 to 12 still gets its number through m and mm, but no name.
        if (when_.month < 1 || when_.month > 12) return;
        const auto& names = run == 3 ? patterns_.shortMonthNames : patterns_.longMonthNames;
        text += names[static_cast<size_t>(when_.month - 1)];
    }

    void writeDayName(const std::array<std::string, 7>& names) {
        using namespace std::chrono;
        // The date must fit chrono's year range and exist, so 30 February writes no name.
        // c_encoding gives 0 for Sunday, which matches the Sunday-first arrays.
        if (when_.year < static_cast<int>(year::min()) || when_.year > static_cast<int>(year::max())) return;
        const year_month_day date{year{when_.year}, month{static_cast<unsigned>(when_.month)},
                                  day{static_cast<unsigned>(when_.day)}};
        if (!date.ok()) return;
        text += names[weekday{sys_days{date}}.c_encoding()];
    }

    void writeHour(size_t digits, bool twelveHour) {
        int hour = when_.hour;
        if (twelveHour) {
            // 0 becomes 12 and 13 becomes 1.
            hour %= 12;
            if (hour == 0) hour = 12;
        }
        appendNumber(text, hour, digits);
    }

    void writeDateAndTime(int level) {
        // c works only in the caller's own pattern; inside a referenced pattern it writes nothing.
        if (level >= kDeepestLevel) return;
        write(patterns_.shortDate, level + 1);
        // Milliseconds are ignored, so 00:00:00.500 still writes the date alone.
        if (when_.hour != 0 || when_.minute != 0 || when_.second != 0) {
            text += ' ';
            write(patterns_.longTime, level + 1);
        }
    }

    const platform::LocalDateTime& when_;
    const DateTimePatterns& patterns_;
};

constexpr char kEmptyPattern[] = "c";

}  // namespace

std::string formatDateTime(const std::string& Pattern, const platform::LocalDateTime& When,
                           const DateTimePatterns& Patterns) {
    PatternWriter writer(When, Patterns);
    // An empty pattern is written as "c".
    writer.write(Pattern.empty() ? std::string_view(kEmptyPattern) : std::string_view(Pattern), 0);
    return std::move(writer.text);
}

std::string formatDateTime(const std::string& Pattern, const platform::LocalDateTime& When) {
    return formatDateTime(Pattern, When, processDateTimePatterns());
}
