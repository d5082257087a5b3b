// The Files group's own error box, for whatever escapes the store while the group saves: the
// error's own text, else the last system error.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/files.h"
#include "settings/GroupTables.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

namespace {

TEST(SaveFilesGuard, ShowsTheErrorsTextElseTheLastSystemError) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* reason;  // nullptr: the last system error's text
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("lost"); }, "lost"},
        {"a standard exception without text", [] { throw std::runtime_error(""); }, nullptr},
        {"anything else", [] { throw 5; }, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MessageBoxRecorder boxes;
        guardSaveFiles([&] {
            // A folder whose parent is missing leaves a last error behind. Windows' exception
            // unwinding may reset it before the box reads it, so the box is compared with the
            // last error as it stands afterwards.
            (void)platform::createDirectory(folder.path("missing\\child"));
            ASSERT_NE(platform::lastError(), 0u);
            row.raise();
        });
        const uint32_t error = platform::lastError();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const platform::MessageBoxCall& box = boxes.boxes()[0];
        const std::string reason = row.reason != nullptr ? row.reason : platform::errorMessage(error);
        EXPECT_EQ(box.text, "Error saving files (ConfigManager.saveFiles): \r\n" + reason);
        EXPECT_EQ(box.caption, "Quillmark.exe saveFiles Error");
        EXPECT_EQ(box.style, 0x10010u);
        EXPECT_EQ(box.owner, platform::BoxOwner::ApplicationWindow);
    }
}

}  // namespace
