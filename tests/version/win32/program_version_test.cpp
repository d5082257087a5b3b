// The Windows program carries a version resource holding the project's version, and its version
// component reads it back.
#include <gtest/gtest.h>

#include "ProgramVersion.h"
#include "platform/files.h"
#include "version/VersionInfo.h"

namespace {

TEST(ProgramVersion, TheProgramReadsItsOwnVersionResource) {
    // The executable is expected beside the running test program: the path is cut just after its
    // last backslash so the directory keeps its separator, and if there is no backslash, npos + 1
    // wraps to zero, leaving only the bare file name.
    const std::string tests = platform::programPath();
    TVersionInfo info;
    info.SetFileName(tests.substr(0, tests.find_last_of('\\') + 1) + "RegisterQuillmark.exe");
    // A nonzero size shows a version resource was read before its fields are compared.
    EXPECT_NE(info.ResourceSize(), 0u);
    EXPECT_EQ(info.CompanyName(), "Velmora Labs");
    EXPECT_EQ(info.FileDescription(), "Register Quillmark");
    EXPECT_EQ(info.FileVersion(), kProgramVersion);
    EXPECT_EQ(info.InternalName(), "RegisterQuillmark");
    EXPECT_EQ(info.LegalCopyright(), "Copyright \xA9 Velmora Labs");
    EXPECT_EQ(info.OriginalFilename(), "RegisterQuillmark.exe");
    EXPECT_EQ(info.ProductName(), "Quillmark 4");
    EXPECT_EQ(info.ProductVersion(), kProductVersion);
    EXPECT_EQ(info.FileFlagsText(), "");
    // The four numeric parts joined with dots must equal the same string as FileVersion, so the
    // numeric and text forms of the version agree.
    EXPECT_EQ(info.MajorVersion() + "." + info.MinorVersion() + "." + info.Release() + "." + info.Build(),
              kProgramVersion);
}

}  // namespace
