// Windows side: machine values land in the registry view of the program's own bitness. The
// 32-bit release build writes HKEY_LOCAL_MACHINE\Software into Windows' 32-bit view, which the
// 64-bit view shows as Software\Wow6432Node; the 64-bit build writes Software itself.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/TempRegistry.h"

namespace {

namespace reg = platform::registry;

TEST(RegistryView, MachineValuesLandInTheViewOfTheProgramsBitness) {
    TempRegistry registry;
    const reg::Key machine(reg::Root::LocalMachine);
    const std::string path = std::string(kTestCompanyKey) + "\\View";
    reg::Key written;
    ASSERT_EQ(reg::createKey(machine, path, reg::kKeyAllAccess, written).error, 0u);
    ASSERT_EQ(reg::setValue(written, "Marker", reg::kRegSz, std::string("here", 5)).error, 0u);

    const bool is32Bit = sizeof(void*) == 4;
    std::string redirected = "Software\\Wow6432Node";
    redirected += path.substr(std::string_view("Software").size());
    struct Row {
        const char* name;
        std::string path;
        bool expected;
    };
    const Row rows[] = {
        {"the 64-bit view's Software", path, !is32Bit},
        {"the 64-bit view's Wow6432Node", redirected, is32Bit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reg::Key seen;
        reg::Value value;
        const bool found = reg::openKey(machine, row.path, reg::kKeyRead | reg::kKeyWow64_64Key, seen).ok() &&
                           reg::queryValue(seen, "Marker", value).ok();
        EXPECT_EQ(found, row.expected);
    }
    // The program's own view finds it where it wrote it.
    reg::Key own;
    ASSERT_EQ(reg::openKey(machine, path, reg::kKeyRead, own).error, 0u);
}

}  // namespace
