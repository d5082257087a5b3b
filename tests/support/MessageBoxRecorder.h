// Test support: records every message box while alive and answers each one without showing it.
#pragma once

#include <vector>

#include "platform/dialogs.h"

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = platform::kIdOk);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers for the next boxes, in order; once used up, the default answer applies.
    void queueAnswers(std::vector<int> answers);

    const std::vector<platform::MessageBoxCall>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    int defaultAnswer_;
    std::vector<int> queued_;
    std::vector<platform::MessageBoxCall> boxes_;
    platform::MessageBoxHook previous_;
};
