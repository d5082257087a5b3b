// POSIX side: the locale table. The Windows build's tests compare every value with
// the system's GetLocaleInfoA; names and patterns are in each locale's
// ANSI code page, so the Japanese row is in code page 932. Other than ASCII characters are
// written as octal escapes, which end after three digits whatever follows.
#include "platform/posix/locale_table.h"

#include <cctype>

#include "platform/locale.h"

namespace platform {
namespace {

// One record per locale, its fields grouped by kind; laid out by hand.
// clang-format off
const std::array<LocaleRecord, 9> kLocales = {{
    {"en-US", "1252",
     "/", ":", "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm:ss tt",
     "0", "0", "0", "AM", "PM",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
     {"January", "February", "March", "April", "May", "June",
      "July", "August", "September", "October", "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
    {"en-GB", "1252",
     "/", ":", "dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss",
     "1", "1", "0", "am", "pm",
     {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
     {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
     {"January", "February", "March", "April", "May", "June",
      "July", "August", "September", "October", "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"}},
    {"de-DE", "1252",
     ".", ":", "d.M.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss",
     "1", "1", "0", "AM", "PM",
     {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
     {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."},
     {"Januar", "Februar", "M\344rz", "April", "Mai", "Juni",
      "Juli", "August", "September", "Oktober", "November", "Dezember"},
     {"Jan", "Feb", "M\344r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}},
    {"fr-FR", "1252",
     "/", ":", "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss",
     "1", "1", "0", "AM", "PM",
     {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
     {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."},
     {"janvier", "f\351vrier", "mars", "avril", "mai", "juin",
      "juillet", "ao\373t", "septembre", "octobre", "novembre", "d\351cembre"},
     {"janv.", "f\351vr.", "mars", "avr.", "mai", "juin",
      "juil.", "ao\373t", "sept.", "oct.", "nov.", "d\351c."}},
    {"es-ES", "1252",
     "/", ":", "d/M/yyyy", "dddd, d 'de' MMMM 'de' yyyy", "H:mm:ss",
     "1", "0", "0", "a.?m.", "p.?m.",
     {"lunes", "martes", "mi\351rcoles", "jueves", "viernes", "s\341bado", "domingo"},
     {"lun", "mar", "mi\351", "jue", "vie", "s\341b", "dom"},
     {"enero", "febrero", "marzo", "abril", "mayo", "junio",
      "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"},
     {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}},
    {"it-IT", "1252",
     "/", ":", "d/M/yyyy", "dddd d MMMM yyyy", "HH:mm:ss",
     "1", "1", "0", "AM", "PM",
     {"luned\354", "marted\354", "mercoled\354", "gioved\354", "venerd\354", "sabato", "domenica"},
     {"lun", "mar", "mer", "gio", "ven", "sab", "dom"},
     {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
      "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"},
     {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}},
    {"nl-NL", "1252",
     "-", ":", "d-M-yyyy", "dddd d MMMM yyyy", "HH:mm:ss",
     "1", "1", "0", "a.m.", "p.m.",
     {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"},
     {"ma", "di", "wo", "do", "vr", "za", "zo"},
     {"januari", "februari", "maart", "april", "mei", "juni",
      "juli", "augustus", "september", "oktober", "november", "december"},
     {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}},
    {"pt-BR", "1252",
     "/", ":", "dd/MM/yyyy", "dddd, d 'de' MMMM 'de' yyyy", "HH:mm:ss",
     "1", "1", "0", "AM", "PM",
     {"segunda-feira", "ter\347a-feira", "quarta-feira",
      "quinta-feira", "sexta-feira", "s\341bado", "domingo"},
     {"seg.", "ter.", "qua.", "qui.", "sex.", "s\341b.", "dom."},
     {"janeiro", "fevereiro", "mar\347o", "abril", "maio", "junho",
      "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"},
     {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.", "jul.", "ago.", "set.", "out.", "nov.", "dez."}},
    {"ja-JP", "932",
     "/", ":", "yyyy/M/d", "yyyy\224NM\214\216d\223\372dddd", "H:mm:ss",
     "1", "0", "0", "\214\337\221O", "\214\337\214\343",
     {"\214\216\227j\223\372", "\211\316\227j\223\372", "\220\205\227j\223\372",
      "\226\330\227j\223\372", "\213\340\227j\223\372", "\223y\227j\223\372", "\223\372\227j\223\372"},
     {"\214\216", "\211\316", "\220\205", "\226\330", "\213\340", "\223y", "\223\372"},
     {"1\214\216", "2\214\216", "3\214\216", "4\214\216", "5\214\216", "6\214\216",
      "7\214\216", "8\214\216", "9\214\216", "10\214\216", "11\214\216", "12\214\216"},
     {"1\214\216", "2\214\216", "3\214\216", "4\214\216", "5\214\216", "6\214\216",
      "7\214\216", "8\214\216", "9\214\216", "10\214\216", "11\214\216", "12\214\216"}},
}};
// clang-format on

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter case is folded for ASCII only, so "EN-us" finds en-US while bytes above 127 must match
// exactly; lengths are compared first so unequal sizes never reach the loop.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

// The entry of a numbered run of items (day and month names), or nullptr outside the run.
template <size_t N>
const char* nameInRun(const std::array<const char*, N>& names, uint32_t first, uint32_t item) {
    // A run covers N consecutive item numbers starting at first: with seven day names, first + 6
    // gives names[6] and first + 7 gives nullptr. Testing item >= first before subtracting keeps
    // the unsigned difference from wrapping.
    return item >= first && item < first + N ? names[item - first] : nullptr;
}

// Items with a field of their own are answered by the switch; every other number is tried against
// the four name runs.
const char* valueOf(const LocaleRecord& r, uint32_t item) {
    switch (item) {
        case kLocaleSDate: return r.dateSeparator;
        case kLocaleSTime: return r.timeSeparator;
        case kLocaleSShortDate: return r.shortDate;
        case kLocaleSLongDate: return r.longDate;
        // Yes-or-no items are stored as text: en-US answers "0" here and de-DE "1".
        case kLocaleITime: return r.twentyFourHour;
        case kLocaleITLZero: return r.hourLeadingZero;
        // The markers come straight from the row, so letter case differs by locale: "AM" for
        // en-US, "am" for en-GB.
        case kLocaleS1159: return r.am;
        case kLocaleS2359: return r.pm;
        case kLocaleSTimeFormat: return r.timeFormat;
        // The code page is text as well: en-US answers "1252".
        case kLocaleIDefaultAnsiCodePage: return r.ansiCodePage;
        case kLocaleITimeMarkPosn: return r.timeMarkerFirst;
        default: break;
    }
    // The runs are tried in this order and the first one holding the item answers.
    for (const char* name :
         {nameInRun(r.dayNames, kLocaleSDayName1, item), nameInRun(r.abbreviatedDayNames, kLocaleSAbbrevDayName1, item),
          nameInRun(r.monthNames, kLocaleSMonthName1, item),
          nameInRun(r.abbreviatedMonthNames, kLocaleSAbbrevMonthName1, item)})
        if (name) return name;
    // An item the row does not hold comes out as an empty string rather than nullptr, so
    // localeRecordValue() always has text to copy.
    return "";
}

}  // namespace

// A view over the static array, valid for the whole program; its first row, en-US, is what
// localeRecordFor() falls back on.
std::span<const LocaleRecord> localeRecords() { return kLocales; }

// A linear scan in table order, so the first matching row wins; nullptr lets localeInfo() answer
// an empty string for an unknown name.
const LocaleRecord* findLocaleRecord(std::string_view name) {
    for (const LocaleRecord& record : kLocales)
        if (sameName(record.name, name)) return &record;
    return nullptr;
}

// Copies the row's text into a string the caller owns.
std::string localeRecordValue(const LocaleRecord& record, uint32_t item) { return valueOf(record, item); }

namespace posix {

const LocaleRecord& localeRecordFor(std::string_view posixName) {
    // The encoding and modifier parts go: "de_DE.UTF-8@euro" keeps "de_DE"; with neither '.' nor
    // '@' the whole name stays.
    std::string name(posixName.substr(0, posixName.find_first_of(".@")));
    // The table writes "de-DE", so the underscore becomes a hyphen; letter case is left to
    // sameName().
    for (char& c : name)
        if (c == '_') c = '-';
    // A match on language and territory, ignoring ASCII letter case, is tried first.
    if (const LocaleRecord* exact = findLocaleRecord(name)) return *exact;

    // The language alone; the table writes languages in lower case.
    std::string language = name.substr(0, name.find('-'));
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values; "FR_CA" gives "fr".
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Rows are tried in table order, so the first row of a language wins: "fr_CA" becomes fr-FR
    // and "pt_PT" becomes pt-BR.
    for (const LocaleRecord& record : localeRecords()) {
        const std::string_view recordName = record.name;
        // An empty language, as from "" or "_US", matches no row.
        if (!language.empty() && recordName.substr(0, recordName.find('-')) == language) return record;
    }
    // Names of no listed language, such as "C" or "POSIX", whose lower-cased forms match no row,
    // get the first row, en-US.
    return localeRecords().front();
}

}  // namespace posix

}  // namespace platform
