// POSIX side of message boxes: the box is written to standard error; an answer is read only
// when standard input is a terminal.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/dialogs.h"

namespace platform {
namespace {

std::string withLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

bool asksYesNo(uint32_t style) { return (style & 0xF) == kMbYesNo; }

int readAnswer(bool yesNo) {
    std::string line;
    for (;;) {
        if (!std::getline(std::cin, line)) return yesNo ? kIdNo : kIdOk;
        if (!yesNo) return kIdOk;
        if (line == "y" || line == "Y") return kIdYes;
        if (line == "n" || line == "N") return kIdNo;
        std::cerr << "[Yes] [No] (y/n) " << std::flush;
    }
}

}  // namespace

int showSystemMessageBox(const MessageBoxCall& call) {
    const bool yesNo = asksYesNo(call.style);
    std::cerr << call.caption << '\n'
              << withLineBreaks(call.text) << '\n'
              << (yesNo ? "[Yes] [No]" : "[OK]") << '\n'
              << '\n'
              << std::flush;
    if (!isatty(STDIN_FILENO)) return yesNo ? kIdNo : kIdOk;
    return readAnswer(yesNo);
}

}  // namespace platform
