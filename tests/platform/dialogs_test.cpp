// The message box hook sees every box and answers it.
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "support/MessageBoxRecorder.h"

namespace {

TEST(Dialogs, HookRecordsAndAnswers) {
    // No is the answer to any box once the queued answers have run out.
    MessageBoxRecorder recorder(platform::kIdNo);
    recorder.queueAnswers({platform::kIdYes});
    EXPECT_EQ(platform::showMessageBox("text", "caption", platform::kMbYesNo, platform::BoxOwner::ApplicationWindow),
              platform::kIdYes);
    // The one queued Yes went to the first box, so this second box gets the default No.
    EXPECT_EQ(platform::showMessageBox("t2", "c2", platform::kMbYesNo, platform::BoxOwner::None), platform::kIdNo);
    // Both boxes are recorded in the order they were shown, each with its text, caption, style and
    // owner.
    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].text, "text");
    EXPECT_EQ(recorder.boxes()[0].caption, "caption");
    EXPECT_EQ(recorder.boxes()[0].style, platform::kMbYesNo);
    EXPECT_EQ(recorder.boxes()[0].owner, platform::BoxOwner::ApplicationWindow);
    EXPECT_EQ(recorder.boxes()[1].owner, platform::BoxOwner::None);
}

}  // namespace
