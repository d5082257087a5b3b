// The list groups over an old list that cannot be removed (POSIX side, where the roaming folder
// moves through the environment and a read-only file stays read-only for root): the new list is
// not mixed into the old one, and each group says why in its own box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "globals/location_guard.h"
#include "platform/files.h"
#include "settings/ConfigManager.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"
#include "support/posix/ScopedEnvironment.h"

namespace {

TEST(ListGroupsStale, AnOldListThatCannotBeRemovedIsNotMixedWithTheNewOne) {
    TempFolder appData;
    ScopedEnvironment env;
    env.set("QM_CSIDL_26", appData.host().string());
    const LocationGuard location(plFile);
    const std::string old =
        "[Files]\r\nfile 0=D:\\a.qmn\r\nfile 1=D:\\b.qmn\r\nfile 2=D:\\c.qmn\r\n"
        "[MRU]\r\nfile 0=D:\\x.qmn\r\nfile 5=D:\\y.qmn\r\n";
    namespace fs = std::filesystem;
    const fs::path folder = appData.host() / "Velmora Labs" / "Quillmark 4";
    fs::create_directories(folder);
    const fs::path file = folder / "Quillmark.ini";
    std::ofstream(file, std::ios::binary) << old;
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(file, writable, fs::perm_options::remove);

    MessageBoxRecorder boxes;
    TConfigManager catalogue;
    catalogue.FileList = {"D:\\n.qmn"};
    catalogue.MRU[0] = "D:\\m.qmn";
    catalogue.saveFiles();
    catalogue.saveMRU();
    fs::permissions(file, writable, fs::perm_options::add);

    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Error saving files (ConfigManager.saveFiles): \r\n"
              "The old list could not be removed, so the new one was not saved: Files");
    EXPECT_EQ(boxes.boxes()[0].caption, "Quillmark.exe saveFiles Error");
    EXPECT_EQ(boxes.boxes()[1].text,
              "Error saving the most recently used files (ConfigManager.saveMRU): \r\n"
              "The old list could not be removed, so the new one was not saved: MRU");
    EXPECT_EQ(boxes.boxes()[1].caption, "Quillmark.exe saveMRU Error");
    EXPECT_EQ(boxes.boxes()[1].style, 0x10010u);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
}

}  // namespace
