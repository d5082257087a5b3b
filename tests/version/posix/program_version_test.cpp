// The POSIX program file is no PE file: it has no version resource, so every text stays empty.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "version/VersionInfo.h"

namespace {

TEST(ProgramVersion, TheProgramHasNoVersionResource) {
    const std::string tests = platform::programPath();
    const std::string program = tests.substr(0, tests.find_last_of('\\') + 1) + "RegisterQuillmark";
    ASSERT_TRUE(platform::fileExists(program));
    TVersionInfo info;
    info.SetFileName(program);
    EXPECT_EQ(info.ResourceSize(), 0u);
    for (const std::string& text : {info.CompanyName(), info.FileVersion(), info.ProductName(), info.FileFlagsText(),
                                    info.MajorVersion(), info.Build()})
        EXPECT_EQ(text, "");
}

}  // namespace
