// The argument split, and the raw command line the service reports.
#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace {

// A command line, and the arguments it must split into, in order.
struct SplitCase {
    const char* name;
    std::string commandLine;
    std::vector<std::string> expected;
};

TEST(CommandLine, SplitsByTheUsualRules) {
    // A quote switches grouping on or off without ending the argument, so text on both sides of
    // quotes joins into one argument; empty quotes alone give none.
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"program only", "prog.exe", {"prog.exe"}},
        {"blanks and tabs separate", "prog  a\tb", {"prog", "a", "b"}},
        {"control characters separate",
         std::string("prog\x01"
                     "a\x1f"
                     "b"),
         {"prog", "a", "b"}},
        {"quotes group and vanish", "prog \"a b\" c", {"prog", "a b", "c"}},
        {"quotes inside an argument", "prog /IC\"D:\\x y\\p.xml\"", {"prog", "/ICD:\\x y\\p.xml"}},
        {"unclosed quote runs to the end", "prog \"a b", {"prog", "a b"}},
        {"empty quotes give no argument", "prog \"\" a", {"prog", "a"}},
        {"quoted program path", "\"C:\\Program Files\\x.exe\" /ic", {"C:\\Program Files\\x.exe", "/ic"}},
        {"high characters are no separators", "prog \xe9t\xe9", {"prog", "\xe9t\xe9"}},
    };
    for (const SplitCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The name of each row is traced, so a failure shows which rule broke.
        EXPECT_EQ(platform::splitCommandLine(row.commandLine), row.expected);
    }
}

TEST(CommandLine, RawLineStartsWithTheProgram) {
    // The raw line is split by the same rules as the rows above.
    const std::vector<std::string> arguments = platform::splitCommandLine(platform::rawCommandLine());
    ASSERT_FALSE(arguments.empty());
    // The first argument names the test program itself.
    EXPECT_NE(arguments[0].find("platform_tests"), std::string::npos) << arguments[0];
}

}  // namespace
