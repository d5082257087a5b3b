// The whole program on configuration files that are not well-formed, as an installer runs it: the
// box names the parser's reason, and nothing reaches the registry.
#include <gtest/gtest.h>

#include <string>

#include "import/program_run.h"
#include "platform/registry.h"
#include "support/TempFolder.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

// The head of a configuration file up to the one value it holds, and its tail.
constexpr char kHead[] =
    "<?xml version='1.0'?>\n<!DOCTYPE Quillmark_Preferences>\n"
    "<Quillmark_Preferences><Quillmark><PerUserRoam>\n<Uses type='integer'";
constexpr char kTail[] = ">1287</Uses>\n</PerUserRoam></Quillmark></Quillmark_Preferences>\n";

std::string attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text;
}

bool companyKeyExists() {
    for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine}) {
        reg::Key key;
        if (reg::openKey(reg::Key(root), kTestCompanyKey, reg::kKeyRead, key).ok()) return true;
    }
    return false;
}

TEST(RefusedFile, TheProgramShowsWhyAndWritesNothing) {
    struct Case {
        const char* name;
        std::string content;
        std::string reason;  // empty: the file is imported
    };
    const std::string whole = std::string(kHead) + kTail;
    const Case cases[] = {
        {"the file as it should be", whole, ""},
        {"a NUL after the root element", whole + std::string(1, '\0') + "junk\n",
         "Char 0x0 out of allowed range\nLine 6:"},
        {"an element with 1001 attributes", kHead + attributes(1001) + kTail,
         "An element has more than 1000 attributes.\nLine 4:"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempRegistry registry;
        TempFolder folder;
        const std::string file = folder.writeFile("prefs.xml", row.content);
        const ProgramRun run = runProgram("/IC\"" + file + "\"");
        EXPECT_EQ(run.exitCode, 0);
        if (row.reason.empty()) {
            EXPECT_EQ(run.boxes, "");
            EXPECT_TRUE(companyKeyExists());
            continue;
        }
        EXPECT_NE(run.boxes.find("due to the following error:\n" + row.reason), std::string::npos) << run.boxes;
        EXPECT_FALSE(companyKeyExists());
    }
}

}  // namespace
