// Yes/No questions before a change: asked on the console's error stream, answered on its input.
#include <cctype>

#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

// An answer is a short word; a longer line is read no further than this.
constexpr size_t kMaxAnswer = 256;

enum class Line { Read, TooLong, End };

Line readLine(std::istream& in, std::string& line) {
    line.clear();
    for (;;) {
        const std::istream::int_type c = in.get();
        if (c == std::istream::traits_type::eof()) return line.empty() ? Line::End : Line::Read;
        if (c == '\n') return Line::Read;
        if (line.size() == kMaxAnswer) return Line::TooLong;
        line += static_cast<char>(std::tolower(c));
    }
}

}  // namespace

Answer ask(Console& console, const std::string& question) {
    for (;;) {
        console.err << question << "(Yes/No)? " << std::flush;
        std::string line;
        const Line read = readLine(console.in, line);
        if (read == Line::End) {
            console.err << '\n';
            return Answer::NoAnswer;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (read == Line::Read && (line == "y" || line == "yes")) return Answer::Yes;
        if (read == Line::Read && (line == "n" || line == "no")) return Answer::No;
        if (!console.interactive) return Answer::No;
    }
}

int notConfirmed(std::ostream& err, Answer answer) {
    if (answer == Answer::No) {
        err << "qmreg: cancelled; nothing was changed\n";
        return kExitSuccess;
    }
    err << "qmreg: no answer on standard input; nothing was changed (/f skips the question)\n";
    return kExitFailure;
}

}  // namespace qmreg
