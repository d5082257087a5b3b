// POSIX side of the version-information service: a module that another writer truncates and
// restores while it is read gives either its whole version block or no version information, and
// never takes the process down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/version_resource.h"
#include "platform/version_resource_fixtures.h"
#include "support/TempFolder.h"

namespace {

using namespace version_fixtures;

TEST(VersionResourcePosix, AModuleTruncatedWhileItIsReadGivesNoVersionInformation) {
    TempFolder temp;
    const VersionNode root =
        block("VS_VERSION_INFO", {block("StringFileInfo", {block("040904E4", {textValue("CompanyName", "Velmora Labs")})})});
    // Padding after the resource section makes the file span many pages.
    Bytes module = versionModule(root).bytes;
    module.resize(module.size() + (1 << 20), 0);
    const std::string path = temp.writeFile("moving.dll", asText(module));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(platform::readVersionInfo(path, whole).ok());

    const int writer = ::open((temp.host() / "moving.dll").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::atomic<bool> done{false};
    std::thread truncator([&] {
        while (!done) {
            if (::ftruncate(writer, 0) != 0) break;
            if (::pwrite(writer, module.data(), module.size(), 0) != static_cast<ssize_t>(module.size())) break;
        }
    });
    int complete = 0;
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::vector<uint8_t> block = {0xAB};
        if (platform::readVersionInfo(path, block).ok()) {
            ++complete;
            EXPECT_EQ(block, whole);
        } else {
            EXPECT_EQ(block, std::vector<uint8_t>{0xAB});
        }
    }
    done = true;
    truncator.join();
    ::close(writer);
    RecordProperty("complete reads", complete);
}

}  // namespace
