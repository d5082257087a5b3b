// POSIX side of the locale information: the locale table, the row chosen by the environment the
// way the C library chooses the time locale (LC_ALL, then LC_TIME, then LANG).
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/locale.h"
#include "platform/posix/locale_choice.h"

namespace platform {
namespace {

std::string_view timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

namespace posix {

const LocaleRecord& localeRecordFor(std::string_view posixName) {
    std::string name(posixName.substr(0, posixName.find_first_of(".@")));
    for (char& c : name)
        if (c == '_') c = '-';
    if (const LocaleRecord* exact = findLocaleRecord(name)) return *exact;

    // The language alone; the table writes languages in lower case.
    std::string language = name.substr(0, name.find('-'));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const LocaleRecord& record : localeRecords()) {
        const std::string_view recordName = record.name;
        if (!language.empty() && recordName.substr(0, recordName.find('-')) == language) return record;
    }
    return localeRecords().front();
}

}  // namespace posix

std::string localeInfo(uint32_t item) { return localeRecordValue(posix::localeRecordFor(timeLocaleName()), item); }

std::string localeInfo(const std::string& localeName, uint32_t item) {
    const LocaleRecord* record = findLocaleRecord(localeName);
    return record ? localeRecordValue(*record, item) : std::string();
}

}  // namespace platform
