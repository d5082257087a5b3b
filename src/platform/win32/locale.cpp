// Windows side of the locale information: GetLocaleInfoA.
#include <windows.h>

#include <string>

#include "platform/locale.h"

namespace platform {
namespace {

// Asks first for the size the item needs, then fills a string of that size; both counts include
// the terminating zero, so a size of 6 leaves five characters. A failure of either call gives an
// empty string.
std::string infoOf(LCID locale, uint32_t item) {
    const int size = GetLocaleInfoA(locale, item, nullptr, 0);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size), '\0');
    const int written = GetLocaleInfoA(locale, item, text.data(), size);
    if (written <= 0) return {};
    text.resize(static_cast<size_t>(written - 1));  // without the terminating zero
    return text;
}

}  // namespace

std::string localeInfo(uint32_t item) { return infoOf(LOCALE_USER_DEFAULT, item); }

// The name is widened one char per unit, with no code-page conversion; a name the system does not
// know gives LCID 0 and an empty string.
std::string localeInfo(const std::string& localeName, uint32_t item) {
    const std::wstring wideName(localeName.begin(), localeName.end());
    const LCID locale = LocaleNameToLCID(wideName.c_str(), 0);
    return locale == 0 ? std::string() : infoOf(locale, item);
}

}  // namespace platform
