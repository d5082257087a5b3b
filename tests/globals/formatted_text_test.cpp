// Message formats: the argument takes the place of the first placeholder, and a text without one
// is kept as it is instead of failing the report it belongs to.
#include <gtest/gtest.h>

#include <string>

#include "globals/TextRoutines.h"

namespace {

struct Row {
    const char* name;
    std::string format;
    std::string argument;
    const char* placeholder;
    std::string expected;
};

TEST(FormattedText, TheArgumentTakesThePlaceOfTheFirstPlaceholderOnly) {
    const Row rows[] = {
        {"a value name", "Failed to set data for '%s'", "Count", "%s", "Failed to set data for 'Count'"},
        {"an empty value name", "Invalid data type for '%s'", "", "%s", "Invalid data type for ''"},
        {"the placeholder first", "%s is damaged", "HKEY_CURRENT_USER", "%s", "HKEY_CURRENT_USER is damaged"},
        {"the placeholder last", "error %u", "1015", "%u", "error 1015"},
        {"a text without the placeholder", "Failed to get data", "Name", "%s", "Failed to get data"},
        {"an empty text", "", "Name", "%s", ""},
        {"only the other placeholder", "error %u", "Name", "%s", "error %u"},
        {"a lone percent sign", "100% full", "Name", "%s", "100% full"},
        {"two placeholders", "'%s' or '%s'", "a", "%s", "'a' or '%s'"},
        {"an argument holding a placeholder", "hive %s (error %u)", "/tmp/%u/%s", "%s", "hive /tmp/%u/%s (error %u)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        EXPECT_NO_THROW(text = formatted(row.format, row.argument, row.placeholder));
        EXPECT_EQ(text, row.expected);
    }
}

}  // namespace
