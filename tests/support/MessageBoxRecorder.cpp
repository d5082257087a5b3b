// Test support: the message box recorder.
#include "support/MessageBoxRecorder.h"

#include <utility>

MessageBoxRecorder::MessageBoxRecorder(int answer) : defaultAnswer_(answer) {
    // Every box is recorded before it is answered. Queued answers are used first in, first out,
    // and defaultAnswer_ answers every box after that.
    previous_ = platform::setMessageBoxHook([this](const platform::MessageBoxCall& call) {
        boxes_.push_back(call);
        if (queued_.empty()) return defaultAnswer_;
        const int answer = queued_.front();
        // Removing the used answer means that queueAnswers({1, 2}) answers the next two boxes with
        // 1 and then 2.
        queued_.erase(queued_.begin());
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { platform::setMessageBoxHook(std::move(previous_)); }

void MessageBoxRecorder::queueAnswers(std::vector<int> answers) {
    queued_.insert(queued_.end(), answers.begin(), answers.end());
}
