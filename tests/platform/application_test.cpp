// The application object: title, extended style, the main form's messages and the quit request.
#include <gtest/gtest.h>

#include "platform/application.h"

namespace app = platform::application;

namespace {

TEST(Application, TitleAndExtendedStyle) {
    app::initialize();
    app::setTitle("Register Quillmark");
    EXPECT_EQ(app::title(), "Register Quillmark");

    // The old style is kept and put back, so that any later test sees the style it started with.
    const int32_t saved = app::windowExStyle();
    app::setWindowExStyle(saved | app::kWsExToolWindow);
    EXPECT_EQ(app::windowExStyle() & app::kWsExToolWindow, app::kWsExToolWindow);
    app::setWindowExStyle(saved);
    EXPECT_EQ(app::windowExStyle(), saved);
}

TEST(Application, MessageToTheMainFormIsSynchronous) {
    app::initialize();
    std::vector<uint32_t> received;
    app::setMainForm([&](uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        received.push_back(message);
        // The handler returns wParam plus one, so a result of 3 for 2 shows that its answer is
        // passed back to the sender.
        return static_cast<intptr_t>(wParam) + 1;
    });
    EXPECT_EQ(app::sendToMainForm(0x8000 + 1004, 2, 0), 3);
    EXPECT_EQ(received, std::vector<uint32_t>{0x8000 + 1004});
    // Without a main form, a message is answered with 0 and reaches no handler.
    app::setMainForm(nullptr);
    EXPECT_EQ(app::sendToMainForm(0x8000 + 1004, 2, 0), 0);
}

TEST(Application, QuitRequestEndsTheLoopAtOnce) {
    app::initialize();
    // A quit request made before the loop runs is already pending when the loop starts, so run
    // returns without waiting.
    app::terminate();
    EXPECT_TRUE(app::terminated());
    app::run();  // returns because the quit request is already queued
    SUCCEED();
}

}  // namespace
