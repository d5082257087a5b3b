// Yes/No questions before a change: asked on standard error, answered on standard input.
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "tools/qmreg/qmreg.h"

namespace {

// An answer is a short word; a longer line is read no further than this.
constexpr size_t kMaxAnswer = 256;

enum class Line { Read, TooLong, End };

Line readLine(std::string& line) {
    line.clear();
    for (;;) {
        const int c = std::getchar();
        if (c == EOF) return line.empty() ? Line::End : Line::Read;
        if (c == '\n') return Line::Read;
        if (line.size() == kMaxAnswer) return Line::TooLong;
        line += static_cast<char>(std::tolower(c));
    }
}

}  // namespace

Answer ask(const std::string& question) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    for (;;) {
        std::fprintf(stderr, "%s(Yes/No)? ", question.c_str());
        std::fflush(stderr);
        std::string line;
        const Line read = readLine(line);
        if (read == Line::End) {
            std::fputc('\n', stderr);
            return Answer::NoAnswer;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (read == Line::Read && (line == "y" || line == "yes")) return Answer::Yes;
        if (read == Line::Read && (line == "n" || line == "no")) return Answer::No;
        if (!terminal) return Answer::No;
    }
}

int notConfirmed(Answer answer) {
    if (answer == Answer::No) {
        std::fputs("qmreg: cancelled; nothing was changed\n", stderr);
        return kExitSuccess;
    }
    std::fputs("qmreg: no answer on standard input; nothing was changed (/f skips the question)\n", stderr);
    return kExitFailure;
}
