// POSIX side of the locale information: the locale table, the row chosen by the environment the
// way the C library chooses the time locale (LC_ALL, then LC_TIME, then LANG).
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/locale.h"
#include "platform/posix/locale_table.h"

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

std::string localeInfo(uint32_t item) { return localeRecordValue(posix::localeRecordFor(timeLocaleName()), item); }

std::string localeInfo(const std::string& localeName, uint32_t item) {
    const LocaleRecord* record = findLocaleRecord(localeName);
    return record ? localeRecordValue(*record, item) : std::string();
}

}  // namespace platform
