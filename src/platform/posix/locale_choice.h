// POSIX side: which row of the locale table stands for a POSIX locale name.
#pragma once

#include <string_view>

#include "platform/locale_table.h"

namespace platform::posix {

// "de_DE.UTF-8@euro" -> de-DE. A name whose language and territory have no row takes the first
// row of its language ("fr_CA" -> fr-FR); anything else ("C", "POSIX", "") takes en-US.
const LocaleRecord& localeRecordFor(std::string_view posixName);

}  // namespace platform::posix
