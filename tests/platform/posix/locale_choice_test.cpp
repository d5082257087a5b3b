// POSIX side of the locale information: which table row the environment chooses.
#include <gtest/gtest.h>

#include "platform/locale.h"
#include "platform/posix/locale_table.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

// Each row pairs a POSIX locale name with the table row it must select. The rows cover encoding
// and @modifier suffixes, mixed case, and a language with no country. They also cover a country
// missing from the table, which falls to another row of the same language, and unknown or empty
// names, which fall to en-US.
TEST(LocaleChoice, PosixNamesFindTheirRow) {
    const struct {
        const char* posixName;
        const char* row;
    } rows[] = {
        {"de_DE.UTF-8", "de-DE"}, {"de_DE@euro", "de-DE"},  {"en_GB.ISO-8859-1", "en-GB"},
        {"EN_gb", "en-GB"},       {"ja_JP.eucJP", "ja-JP"}, {"fr_CA.UTF-8", "fr-FR"},
        {"pt_PT", "pt-BR"},       {"nl", "nl-NL"},          {"C", "en-US"},
        {"C.UTF-8", "en-US"},     {"POSIX", "en-US"},       {"", "en-US"},
        {"sv_SE.UTF-8", "en-US"}, {"_", "en-US"},
    };
    for (const auto& row : rows) {
        // Names the failing locale in the report, since every row shares one assertion line.
        SCOPED_TRACE(row.posixName);
        EXPECT_STREQ(platform::posix::localeRecordFor(row.posixName).name, row.row);
    }
}

TEST(LocaleChoice, TheTimeLocaleComesFromTheFirstVariableSet) {
    const auto shortDate = [] { return platform::localeInfo(platform::kLocaleSShortDate); };
    ScopedEnvironment env;
    // Empty LC_ALL and LC_TIME count as unset, so LANG decides first. Each variable set later
    // overrides those after it in the order LC_ALL, LC_TIME, LANG.
    env.set("LC_ALL", "");
    env.set("LC_TIME", "");
    env.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(shortDate(), "d.M.yyyy");
    env.set("LC_TIME", "fr_FR.UTF-8");
    EXPECT_EQ(shortDate(), "dd/MM/yyyy");
    env.set("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(shortDate(), "M/d/yyyy");
    env.unset("LC_ALL");
    env.unset("LC_TIME");
    env.unset("LANG");
    EXPECT_EQ(shortDate(), "M/d/yyyy");
}

}  // namespace
