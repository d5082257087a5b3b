// Test support: every test program starts here. No test may show a real message box: a box that
// no recorder expects fails the test that raised it. A test may be skipped only for a condition of
// the platform it runs on, named in a message that begins with "platform: "; any other skip fails
// the program, so that a regression cannot hide as a skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/dialogs.h"

namespace {

constexpr char kPlatformSkip[] = "platform: ";

class SkipPolicy : public testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.skipped()) return;
        std::string reason = result.message();
        reason.erase(0, reason.find_first_not_of("\r\n\t "));
        if (reason.rfind(kPlatformSkip, 0) == 0) return;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        offenders.push_back((test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("?")) +
                            ": \"" + reason + "\"");
    }

    std::vector<std::string> offenders;
};

}  // namespace

int main(int argc, char** argv) {
    platform::setProgramArguments(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    platform::setMessageBoxHook([](const platform::MessageBoxCall& call) {
        ADD_FAILURE() << "unexpected message box: " << call.caption << "\n" << call.text;
        return platform::kIdOk;
    });
    auto* policy = new SkipPolicy;  // the listener list owns it
    testing::UnitTest::GetInstance()->listeners().Append(policy);
    const int result = RUN_ALL_TESTS();
    for (const std::string& offender : policy->offenders)
        std::fprintf(stderr, "skipped without a named platform condition: %s\n", offender.c_str());
    return policy->offenders.empty() ? result : 1;
}
