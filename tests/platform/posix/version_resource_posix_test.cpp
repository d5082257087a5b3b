// POSIX side of the version-information service, which reads a module whole into memory: a module
// that another writer truncates and restores while it is read gives either its whole version block
// or no version information, and never takes the process down; a module too large to read gives
// no version information.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/version_resource.h"
#include "platform/version_resource_fixtures.h"
#include "support/TempFolder.h"

namespace {

using namespace version_fixtures;

VersionNode companyOnly() {
    return block("VS_VERSION_INFO",
                 {block("StringFileInfo", {block("040904E4", {textValue("CompanyName", "Velmora Labs")})})});
}

TEST(VersionResourcePosix, AModuleTruncatedWhileItIsReadGivesNoVersionInformation) {
    TempFolder temp;
    // Padding after the resource section makes the file span many pages.
    Bytes module = versionModule(companyOnly()).bytes;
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

TEST(VersionResourcePosix, AModuleBeyond256MegabytesGivesNoVersionInformation) {
    TempFolder temp;
    const std::string path = temp.writeFile("large.dll", asText(versionModule(companyOnly()).bytes));
    std::vector<uint8_t> block = {0xAB};
    ASSERT_TRUE(platform::readVersionInfo(path, block).ok());
    // Sparse: the zeros after the module take no room on the disk, and are never read.
    std::filesystem::resize_file(temp.host() / "large.dll", (std::uintmax_t{256} << 20) + 1);
    block = {0xAB};
    EXPECT_FALSE(platform::readVersionInfo(path, block).ok());
    EXPECT_EQ(block, std::vector<uint8_t>{0xAB});
}

}  // namespace
