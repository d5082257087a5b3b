// qmreg's commands in process: import and export round trips, deletions, malformed files stopped
// at their bad line, files and hives it cannot use; query, add and delete with reg's options,
// questions and exit codes; console text. As a process, with its arguments passed as they are:
// input from pipes, FIFOs and devices, and the program's own standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ProgramVersion.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "support/TempRegistry.h"
#include "support/posix/HiveLock.h"
#include "support/posix/ScopedEnvironment.h"
#include "tools/qmreg/qmreg.h"

// Drives qmreg in two ways. The Qmreg fixture's qmreg() calls runQmReg inside this process with
// string streams as its console. program() spawns the built qmreg binary with posix_spawn, gives
// it standard input from a pipe, a file or a FIFO, and reads its standard output and error back
// from scratch files. Tests set up state by importing REGEDIT4 text and compare results mostly
// through exported(), which is a key's export without its header. environ is declared here so the
// spawned program inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
namespace reg = platform::registry;

// Result of one run. exitCode stays -1 when program() could not start the binary or the binary
// ended other than by exiting.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so carriage returns and the zero bytes of UTF-16 output
// survive.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a run of the program reads on its standard input.
struct Input {
    std::optional<std::string> piped;  // written into a pipe, which is then closed
    // With the default /dev/null, a question reads end of input at once instead of reading this
    // test program's own standard input.
    std::string file = "/dev/null";    // opened as standard input when nothing is piped
    // Runs beside the program (a writer of a FIFO it reads, say), given its process id.
    std::function<void(pid_t)> beside;
};

// Input for program() whose text goes through a pipe; the pipe is closed after the text is
// written, so the program sees where it ends.
Input pipedInput(const std::string& text) {
    Input input;
    input.piped = text;
    return input;
}

// Input for program() opened from a path, optionally with a helper that runs after the spawn, such
// as a FIFO writer.
Input fileInput(const std::string& file, std::function<void(pid_t)> beside = {}) {
    Input input;
    input.file = file;
    input.beside = std::move(beside);
    return input;
}

// For each test the fixture holds a ScopedEnvironment, a TempRegistry for the commands and a
// scratch folder for files and captured output. The members are constructed in that order and
// destroyed in reverse.
class Qmreg : public testing::Test {
protected:
    // The commands' console text is the registry's own unless a test chooses a locale.
    Qmreg() {
        // With these three removed, the default is the locale test's "nothing set" case: the
        // console prints the registry's stored bytes, not UTF-8.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) environment_.unset(variable);
    }

    // Runs qmreg's commands in this process with the arguments after the program's name; `input`
    // is what standard input holds. `interactive` plays a terminal on standard input.
    Outcome qmreg(const std::vector<std::string>& arguments, const std::string& input = "", bool interactive = false) {
        // The console wraps string streams, so answers to questions come from `input` and all
        // printed text is captured without a terminal.
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        qmreg::Console console{in, out, err, interactive};
        // runQmReg returns the exit code the program would end with; nothing is spawned.
        const int exitCode = qmreg::runQmReg(arguments, console);
        return Outcome{exitCode, out.str(), err.str()};
    }

    // Runs the qmreg program (next to this test program) with exactly these arguments, no shell
    // between them.
    Outcome program(const std::vector<std::string>& arguments, const Input& input = {}) {
        // The qmreg binary is expected in the same folder as this test binary.
        const fs::path path = fs::path(platform::hostPath(platform::programPath())).parent_path() / "qmreg";
        const fs::path out = scratch_.host() / "out";
        const fs::path err = scratch_.host() / "err";
        // The pipe is made only for piped input, and with O_CLOEXEC. The child gets the read end
        // only as its standard input, through the dup2 action, and keeps no copy of the write end,
        // so it sees end of input once this process closes its own.
        int pipeEnds[2] = {-1, -1};
        if (input.piped && pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input.piped)
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.file.c_str(), O_RDONLY, 0);
        // Standard output and error go to scratch files that are truncated on each run, so an
        // earlier run's text never leaks into this Outcome.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The program's path is argv[0] and the arguments follow untouched; with no shell between,
        // spaces, quotes and backslashes arrive as written.
        std::vector<std::string> words = {path.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // Passing environ carries over the variables a test set and the ones the fixture removed.
        const int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (input.piped) {
            // The read end now belongs to the child. Both ends are closed here whether or not the
            // spawn worked.
            close(pipeEnds[0]);
            // The texts are far smaller than a pipe holds, so this never waits for the reader.
            if (started == 0) {
                EXPECT_EQ(::write(pipeEnds[1], input.piped->data(), input.piped->size()),
                          static_cast<ssize_t>(input.piped->size()));
            }
            // Closing the write end is what gives the program end of input after the text.
            close(pipeEnds[1]);
        }
        // posix_spawn returns an errno value rather than setting errno, hence strerror(started).
        if (started != 0) {
            ADD_FAILURE() << "cannot start " << path << ": " << std::strerror(started);
            return {};
        }
        // The helper runs while the program is alive and before it is reaped, so it can watch the
        // program through its pid.
        if (input.beside) input.beside(pid);
        int status = 0;
        // waitpid is retried on EINTR, so a signal to this process does not lose the child's
        // status.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal reports -1. Both captured files are read only after the
        // program has ended.
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    }

    // Writes `text` byte for byte into the scratch folder and returns the path for use as an
    // argument; binary mode keeps \r\n and every other byte unchanged.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path file = scratch_.host() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    // The key's tree as REGEDIT4 text, without the header; the failure's message when it fails.
    std::string exported(const std::string& key) {
        // Example: a key holding only dword a=1 exports as the header followed by
        // "[KEY]\n\"a\"=dword:00000001\n\n", and only the part after the header is returned. On
        // failure the error text is returned instead, so callers can search the same string for
        // "does not exist".
        const Outcome run = qmreg({"export", key});
        return run.exitCode == 0 ? run.out.substr(std::string("REGEDIT4\n\n").size()) : run.err;
    }

    ScopedEnvironment environment_;
    TempRegistry registry_;
    TempFolder scratch_;
};

// Values of every kind below HKCU\Software\Velmora Labs\Q, and one machine value.
constexpr char kQueryFixture[] =
    "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Q]\n@=\"top\"\n\"Text\"=\"a b\"\n"
    "\"Count\"=dword:0000002a\n\"Blob\"=hex:0a,ff\n\"Expand\"=hex(2):25,41,25,00\n"
    "\"Multi\"=hex(7):61,00,62,63,00,00\n\"Quad\"=hex(b):01,02,03,04,05,06,07,08\n\"None\"=hex(0):\n"
    "\"Odd\"=hex(123):fe\n\"Short\"=hex(4):07\n"
    "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Q\\Sub]\n\"Count\"=dword:00000001\n"
    "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Q\\Sub\\Deep]\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Velmora Labs\\Q]\n\"Machine\"=\"m\"\n";

// The file uses \r\n line ends and an unpadded dword. The export uses \n and pads dwords to eight
// hex digits. It lists keys in name order, with the parent key first even though the file never
// names it, and within a key puts @ first, then "a" before "z".
TEST_F(Qmreg, ImportThenExportGivesTheEditorsText) {
    const std::string file =
        write("in.reg",
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\B]\r\n\"z\"=hex:0a,1b,2c\r\n"
              "@=\"d\"\r\n\"a\"=dword:2a\r\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\A]\r\n");
    ASSERT_EQ(qmreg({"import", file}).exitCode, 0);
    const Outcome exported = qmreg({"export", "HKEY_CURRENT_USER\\Software\\Velmora Labs"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out,
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\A]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\B]\n@=\"d\"\n\"a\"=dword:0000002a\n\"z\"=hex:0a,1b,2c\n\n");
}

// A round trip: the first export is written to a file, imported into another registry and exported
// again, and the two exports must match byte for byte.
TEST_F(Qmreg, EveryKindOfValueSurvivesAnExportAndImport) {
    ASSERT_EQ(qmreg({"import", QM_TOOLS_DATA_DIR "/interop.reg"}).exitCode, 0);
    const Outcome first = qmreg({"export"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string file = write("first.reg", first.out);

    // The second import and export run while `fresh` exists; the comparison relies on them finding
    // only what the file holds.
    TempRegistry fresh;
    ASSERT_EQ(qmreg({"import", file}).exitCode, 0);
    EXPECT_EQ(qmreg({"export"}).out, first.out);
    // The machine hive's value appears in the export too, so an export without a key covers both
    // roots.
    EXPECT_NE(first.out.find("[HKEY_LOCAL_MACHINE\\Software\\Velmora Labs\\Interop]\n\"Machine\"=dword:00000001\n"),
              std::string::npos);
}

TEST_F(Qmreg, AMalformedFileIsImportedUpToItsBadLineOnly) {
    const std::string before = write("before.reg",
                                     "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
                                     "\"kept\"=dword:1\n\"changed\"=dword:1\n");
    ASSERT_EQ(qmreg({"import", before}).exitCode, 0);
    const std::string bad = write("bad.reg",
                                  "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
                                  "\"changed\"=dword:2\n\"broken\"=hex:0a,\\\n  zz\n\"after\"=dword:3\n");
    const Outcome run = qmreg({"import", bad});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(bad + ":5: "), std::string::npos) << run.err;
    EXPECT_EQ(qmreg({"export", "HKEY_CURRENT_USER\\Software\\Velmora Labs\\K"}).out,
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\K]\n"
              "\"changed\"=dword:00000002\n\"kept\"=dword:00000001\n\n");
}

// "A"=- removes the value stored as "a", so names match regardless of case. @=- removes the
// default value. Deleting a value that never existed is no error and prints nothing.
TEST_F(Qmreg, DeletionsInAFileRemoveTheirValues) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\K";
    ASSERT_EQ(qmreg({"import", write("values.reg", "REGEDIT4\n[" + key + "]\n@=\"d\"\n\"a\"=dword:1\n\"b\"=dword:2\n")})
                  .exitCode,
              0);
    const Outcome run =
        qmreg({"import", write("deletions.reg", "REGEDIT4\n[" + key + "]\n\"A\"=-\n@=-\n\"never there\"=-\n")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(qmreg({"export", key}).out, "REGEDIT4\n\n[" + key + "]\n\"b\"=dword:00000002\n\n");
}

TEST_F(Qmreg, AFailedDeletionNamesTheValueAndStopsTheImport) {
    // A hive waits for another program no longer than its allowance when it was opened: this run's
    // is as brief as it may be.
    environment_.set("QM_REGISTRY_BUSY_MS", "1");
    const std::string key = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\K";
    ASSERT_EQ(qmreg({"import", write("values.reg", "REGEDIT4\n[" + key + "]\n\"a\"=dword:1\n")}).exitCode, 0);
    const std::string file = write("deletions.reg", "REGEDIT4\n[" + key + "]\n\"a\"=-\n\"b\"=dword:2\n");
    Outcome run;
    {
        // Another program holds the hive.
        HiveLock other((registry_.folder()->host() / "HKEY_CURRENT_USER.db").string());
        ASSERT_TRUE(other.held());
        // The import runs while the lock is held; `other` releases it on leaving scope, before the
        // registry is checked.
        run = qmreg({"import", file});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "qmreg: " + file + ":3: " + key + " \"a\": the hive stayed locked by another program (error 170)\n");
    EXPECT_EQ(qmreg({"export", key}).out, "REGEDIT4\n\n[" + key + "]\n\"a\"=dword:00000001\n\n");
}

TEST_F(Qmreg, AHexListFoldedOnTheFilesLastLineIsImportedUpToIt) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\K";
    const std::string head = "REGEDIT4\r\n[" + key + "]\r\n\"a\"=dword:1\r\n\"v\"=hex:00,01,\\";
    const std::string file = write("folded.reg", head + "\r\n");
    const Outcome run = qmreg({"import", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "qmreg: " + file + ":4: the hex list continues past the end of the file\n");
    EXPECT_EQ(qmreg({"export", key}).out, "REGEDIT4\n\n[" + key + "]\n\"a\"=dword:00000001\n\n");

    // The same head followed by a continuation "  02" with no line break completes the list to
    // 00,01,02 and imports with exit code 0.
    ASSERT_EQ(qmreg({"import", write("complete.reg", head + "\r\n  02")}).exitCode, 0);
    EXPECT_EQ(qmreg({"export", key}).out, "REGEDIT4\n\n[" + key + "]\n\"a\"=dword:00000001\n\"v\"=hex:00,01,02\n\n");
}

TEST_F(Qmreg, AnInputThatMayHaveBeenCutIsRefusedFromStandardInputAndWarnedOfFromAFile) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\Cut";
    const std::string cut = "REGEDIT4\n[" + key + "]\n\"a\"=dword:1\n\"v\"=dword:1010";
    const std::string file = write("cut.reg", cut);
    // The key's export when both values were stored.
    const std::string both = "[" + key + "]\n\"a\"=dword:00000001\n\"v\"=dword:00001010\n\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::string err;
        std::string stored;
    };
    const Row rows[] = {
        {"standard input",
         {"import", "-"},
         cut,
         1,
         "qmreg: (standard input):4: the input ends inside this line, without a line break: it may have been cut "
         "(/f: the input is known to end there)\n",
         "[" + key + "]\n\"a\"=dword:00000001\n\n"},
        {"standard input with /f", {"import", "/f", "-"}, cut, 0, "", both},
        {"standard input with -F after it", {"import", "-", "-F"}, cut, 0, "", both},
        {"whole standard input", {"import", "-"}, cut + "\n", 0, "", both},
        {"a file",
         {"import", file},
         "",
         0,
         "qmreg: " + file + ":4: warning: the last line has no line break: the file may have been cut there\n",
         both},
        {"a file with /f", {"import", "/F", file}, "", 0, "", both},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row works on its own registry, so a value stored by one row cannot satisfy the
        // next.
        TempRegistry fresh;
        const Outcome run = qmreg(row.arguments, row.input);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(exported(key), row.stored);
    }
}

// Standard input that makes up a registry file as it is read: `head`, `comments` comment lines of
// 100 bytes, then `tail`; it never holds more than one piece of it.
class GeneratedInput : public std::streambuf {
public:
    // The middle piece is one comment line of 2 + 97 + 1 = 100 bytes, produced `comments` times;
    // head and tail are produced once each.
    GeneratedInput(std::string head, size_t comments, std::string tail)
        : parts_{std::move(head), "; " + std::string(97, 'c') + "\n", std::move(tail)}, comments_(comments) {}

protected:
    // Fills buffer_ with as many whole pieces as fit, so a piece never straddles two fills.
    // Example: with a 60-byte head and 1,000,000 comments, the first fill holds the head and 654
    // comment lines, 65,460 bytes, because a 655th line would pass 65,536.
    int_type underflow() override {
        size_t count = 0;
        for (;;) {
            // Once the comments are used up, the tail comes next.
            if (part_ == 1 && comments_ == 0) part_ = 2;
            // Stops when all three pieces are out or the next one does not fit; a piece that does
            // not fit is copied on the next call. A piece longer than 65,536 bytes never fits, so
            // every piece must be no longer than the buffer.
            if (part_ > 2 || count + parts_[part_].size() > sizeof buffer_) break;
            count += parts_[part_].copy(buffer_ + count, parts_[part_].size());
            // The comment piece stays current while copies remain; head and tail advance after a
            // single copy.
            if (part_ == 1)
                --comments_;
            else
                ++part_;
        }
        // A fill that copied nothing means every piece is out, which the stream takes as end of
        // input.
        if (count == 0) return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::string parts_[3];
    size_t comments_;
    size_t part_ = 0;
    // At most one buffer's worth of the generated text exists at any time.
    char buffer_[1 << 16];
};

TEST_F(Qmreg, ImportHoldsTheLineItReadsNotTheInput) {
    // A million lines (100 MB) on standard input, imported in a child process whose peak of resident
    // memory is compared with what it held before.
    const std::string key = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\Stream";
    const fs::path report = scratch_.host() / "report";
    // Forked so that ru_maxrss measures only the import, in a process of its own; the parent
    // learns the outcome through the report file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 100 MB of comments lie between two values; the import must store "first" and "last"
        // without holding the comments.
        GeneratedInput generated("REGEDIT4\n[" + key + "]\n\"first\"=dword:1\n", 1000000, "\"last\"=dword:2\n");
        std::istream in(&generated);
        std::ostringstream out;
        std::ostringstream err;
        qmreg::Console console{in, out, err, false};
        rusage before{};
        // ru_maxrss is the peak so far, counted in kilobytes on Linux, so the difference divided
        // by 1024 is the growth in megabytes.
        getrusage(RUSAGE_SELF, &before);
        const int exitCode = qmreg::runQmReg({"import", "-"}, console);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // The report holds the exit code, the growth and the error text, separated by spaces.
        std::ofstream(report) << exitCode << ' ' << (after.ru_maxrss - before.ru_maxrss) / 1024 << ' ' << err.str();
        // _exit skips destructors and exit handlers, so the child's copies of the fixture's
        // objects do not run their cleanup.
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    std::istringstream text(readBytes(report));
    int exitCode = -1;
    long grownMb = -1;
    // grownMb stays -1 when the report is missing or cannot be parsed, which fails the checks
    // below.
    text >> exitCode >> grownMb;
    // text.rdbuf() streams the rest of the report, which is the child's error text.
    EXPECT_EQ(exitCode, 0) << text.rdbuf();
    EXPECT_GE(grownMb, 0);
    EXPECT_LT(grownMb, 32) << "the import's peak of resident memory grew by " << grownMb << " MB";
    EXPECT_EQ(exported(key), "[" + key + "]\n\"first\"=dword:00000001\n\"last\"=dword:00000002\n\n");
}

// The machine hive's file is overwritten with bytes that are not a hive before the rows run. Only
// the row that touches HKEY_LOCAL_MACHINE meets it; the others fail for their own reasons.
TEST_F(Qmreg, FailuresAreReportedWithoutOutput) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
        int exitCode;
    };
    const std::string hive = (registry_.folder()->host() / "HKEY_LOCAL_MACHINE.db").string();
    std::ofstream(hive) << "not a hive";
    const Row rows[] = {
        {"missing key", {"export", "HKEY_CURRENT_USER\\Software\\Nothing"}, "does not exist (error 2)", 1},
        {"unknown root", {"export", "HKEY_USERS\\x"}, "must start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE", 1},
        {"missing file", {"import", (scratch_.host() / "none.reg").string()}, "cannot open the file", 1},
        {"a folder for a file", {"import", scratch_.host().string()}, "cannot read the file", 1},
        {"a hive that is not one", {"export", "HKEY_LOCAL_MACHINE\\Software"}, "not a registry hive (error 1009)", 1},
        {"no command", {}, "usage: qmreg", 2},
    };
    // Each failure prints nothing on standard output; the usage error ends with 2 and the others
    // with 1.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = qmreg(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    }
    // The failed open left the damaged hive's bytes as they were.
    EXPECT_EQ(readBytes(hive), "not a hive");
}

// The expected layout is a blank line, then the key's full name. Each value follows on its own
// line, indented four spaces, with name, type and data separated by four spaces. Then come a blank
// line and the names of the direct subkeys; Sub\Deep is listed only with /s.
TEST_F(Qmreg, QueryLaysOutKeysAndValuesAsRegDoes) {
    ASSERT_EQ(qmreg({"import", write("q.reg", kQueryFixture)}).exitCode, 0);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // Worked examples from the first row. Quad's bytes 01 to 08 are read low byte first and shown
    // as 0x807060504030201, without a leading zero. Short, a one-byte REG_DWORD, is shown as its
    // bytes, 07. The unnamed type 0x123 is shown as its number, with its data in hex.
    const std::string q = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\Q";
    const Row rows[] = {
        {"a key: default value first, then subkeys",
         {"query", "HKCU\\Software\\Velmora Labs\\Q"},
         "\n" + q +
             "\n    (Default)    REG_SZ    top\n    Blob    REG_BINARY    0AFF\n"
             "    Count    REG_DWORD    0x2a\n    Expand    REG_EXPAND_SZ    %A%\n    Multi    REG_MULTI_SZ    a\\0bc\n"
             "    None    REG_NONE    \n    Odd    0x123    FE\n    Quad    REG_QWORD    0x807060504030201\n"
             "    Short    REG_DWORD    07\n    Text    REG_SZ    a b\n\n" +
             q + "\\Sub\n"},
        {"one value, the long root name in any case",
         {"query", "hkey_current_user\\Software\\Velmora Labs\\Q", "/v", "count"},
         "\nHKEY_CURRENT_USER\\Software\\Velmora Labs\\Q\n    count    REG_DWORD    0x2a\n\n"},
        {"the default value", {"query", q, "/VE"}, "\n" + q + "\n    (Default)    REG_SZ    top\n\n"},
        {"a default value never set",
         {"query", q + "\\Sub", "/ve"},
         "\n" + q + "\\Sub\n    (Default)    REG_SZ    (value not set)\n\n"},
        {"the machine hive",
         {"query", "HKLM\\Software\\Velmora Labs\\Q", "-v", "Machine"},
         "\nHKEY_LOCAL_MACHINE\\Software\\Velmora Labs\\Q\n    Machine    REG_SZ    m\n\n"},
        {"a tree",
         {"query", q + "\\Sub\\", "/s"},
         "\n" + q + "\\Sub\n    Count    REG_DWORD    0x1\n\n" + q + "\\Sub\\Deep\n"},
        {"one value through a tree",
         {"query", q, "/s", "/v", "Count"},
         "\n" + q + "\n    Count    REG_DWORD    0x2a\n\n" + q +
             "\\Sub\n    Count    REG_DWORD    0x1\n"
             "\nEnd of search: 2 match(es) found.\n"},
    };
    // Every row is a successful query. Values come out sorted by name after (Default), and a value
    // name is echoed as typed, like "count" in the second row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = qmreg(row.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, row.expected);
        EXPECT_EQ(run.err, "");
    }
}

// Usage errors end with 2 and include the usage text; a missing or unusable key or value ends with
// 1. After all rows the Q tree exports exactly as before, so no refusal wrote anything.
TEST_F(Qmreg, CommandsRefuseWhatTheyCannotDo) {
    ASSERT_EQ(qmreg({"import", write("q.reg", kQueryFixture)}).exitCode, 0);
    const std::string q = "HKCU\\Software\\Velmora Labs\\Q";
    const std::string before = exported(q);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const Row rows[] = {
        {"query of a missing key", {"query", q + "\\None"}, 1, "Q\\None: the key or value does not exist"},
        {"query of a missing value", {"query", q, "/v", "None at all"}, 1, "the key or value does not exist"},
        {"query through a tree without a match", {"query", q, "/s", "/v", "nowhere"}, 1, "does not exist"},
        {"an empty key", {"query", ""}, 1, "qmreg: : the key must start with"},
        {"another root", {"query", "HKU\\x"}, 1, "HKU\\x: the key must start with HKEY_CURRENT_USER or"},
        {"add under another root", {"add", "HKEY_CLASSES_ROOT\\x"}, 1, "HKEY_LOCAL_MACHINE (or HKCU, HKLM)"},
        {"delete of a missing key", {"delete", q + "\\None", "/f"}, 1, "does not exist"},
        {"delete of a missing value", {"delete", q, "/v", "None at all", "/f"}, 1, "does not exist"},
        {"delete of a root", {"delete", "HKCU", "/f"}, 1, "a root key cannot be deleted"},
        {"/v and /ve", {"query", q, "/v", "a", "/ve"}, 2, "only one of /v, /ve and /va"},
        {"/v twice", {"add", q, "/v", "a", "/v", "b"}, 2, "/v is given twice"},
        {"/v without a name", {"query", q, "/v"}, 2, "/v needs a text after it"},
        {"an option the verb does not take", {"query", q, "/va"}, 2, "unknown option /va"},
        {"no key", {"delete", "/f"}, 2, "delete needs a key"},
        {"two keys", {"query", q, q}, 2, "unexpected HKCU"},
        {"no file", {"import"}, 2, "import needs a file"},
        {"an unknown command", {"copy", q}, 2, "unknown command copy"},
        {"no command", {}, 2, "usage: qmreg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = qmreg(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode);
        if (row.exitCode == 2) {
            EXPECT_NE(run.err.find("usage: qmreg"), std::string::npos);
        }
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(exported(q), before) << "nothing was changed";
}

// Each row adds to a new key in its own registry and checks the key's export. Worked examples: 42
// as REG_DWORD exports as 0000002a, and REG_QWORD 0x0102030405060708 is stored low byte first, 08
// down to 01. In "a\0bc\0" as REG_MULTI_SZ, the separators become zero bytes and the list ends in
// two. Without /v, /d goes to the default value.
TEST_F(Qmreg, AddWritesEachTypeFromItsText) {
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::string expected;  // the key's export
    };
    const Row rows[] = {
        {"a text by default", {"/v", "T", "/d", "a \"b\""}, "\"T\"=\"a \\\"b\\\"\"\n"},
        {"an empty text", {"/v", "T"}, "\"T\"=\"\"\n"},
        {"the default value", {"/ve", "/d", "x"}, "@=\"x\"\n"},
        {"data without a name goes to the default value", {"/d", "y"}, "@=\"y\"\n"},
        {"only the key", {}, ""},
        {"a decimal number", {"/v", "N", "/t", "REG_DWORD", "/d", "42"}, "\"N\"=dword:0000002a\n"},
        {"a hexadecimal number, the type in lower case",
         {"/v", "N", "/t", "reg_dword", "/d", "0xFFFFFFFF"},
         "\"N\"=dword:ffffffff\n"},
        {"the largest number", {"/v", "N", "/t", "REG_DWORD", "/d", "4294967295"}, "\"N\"=dword:ffffffff\n"},
        {"a number without data", {"/v", "N", "/t", "REG_DWORD"}, "\"N\"=dword:00000000\n"},
        {"a 64-bit number",
         {"/v", "N", "/t", "REG_QWORD", "/d", "0x0102030405060708"},
         "\"N\"=hex(b):08,07,06,05,04,03,02,01\n"},
        {"bytes", {"/v", "B", "/t", "REG_BINARY", "/d", "0aFF10"}, "\"B\"=hex:0a,ff,10\n"},
        {"no bytes", {"/v", "B", "/t", "REG_BINARY"}, "\"B\"=hex:\n"},
        {"an expandable text", {"/v", "E", "/t", "REG_EXPAND_SZ", "/d", "%A%"}, "\"E\"=hex(2):25,41,25,00\n"},
        {"a list of texts", {"/v", "M", "/t", "REG_MULTI_SZ", "/d", "a\\0bc\\0"}, "\"M\"=hex(7):61,00,62,63,00,00\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry fresh;
        std::vector<std::string> arguments = {"add", "HKCU\\Software\\Velmora Labs\\A"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Outcome run = qmreg(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // add reports success on standard output.
        EXPECT_EQ(run.out, "The operation completed successfully.\n");
        EXPECT_EQ(exported("HKEY_CURRENT_USER\\Software\\Velmora Labs\\A"),
                  "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\A]\n" + row.expected + "\n");
    }
}

// Each row tries to add value V under a key that does not exist yet. A refused value must leave
// even the key uncreated, which the export's "does not exist" shows. 4294967295 is the largest
// REG_DWORD accepted, so 4294967296 is refused.
TEST_F(Qmreg, AddRefusesMalformedDataAndWritesNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> options;
        const char* message;
    };
    const Row rows[] = {
        {"a number past 32 bits", {"/t", "REG_DWORD", "/d", "4294967296"}, "a REG_DWORD is a number from 0 to"},
        {"a negative number", {"/t", "REG_DWORD", "/d", "-1"}, "a REG_DWORD is a number"},
        {"letters in a decimal number", {"/t", "REG_DWORD", "/d", "12a"}, "a REG_DWORD is a number"},
        {"0x alone", {"/t", "REG_DWORD", "/d", "0x"}, "a REG_DWORD is a number"},
        {"a number past 64 bits", {"/t", "REG_QWORD", "/d", "18446744073709551616"}, "a REG_QWORD is a number"},
        {"an odd number of hex digits", {"/t", "REG_BINARY", "/d", "abc"}, "pairs of hexadecimal digits"},
        {"not hexadecimal", {"/t", "REG_BINARY", "/d", "zz"}, "pairs of hexadecimal digits"},
        {"bytes with separators", {"/t", "REG_BINARY", "/d", "0a,0b"}, "pairs of hexadecimal digits"},
        {"an empty text inside a list", {"/t", "REG_MULTI_SZ", "/d", "a\\0\\0b"}, "no empty text"},
        {"an unknown type", {"/t", "REG_LINK", "/d", "x"}, "the type must be REG_SZ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {"add", "HKCU\\Software\\Velmora Labs\\Bad", "/v", "V"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Outcome run = qmreg(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_NE(exported("HKCU\\Software\\Velmora Labs\\Bad").find("does not exist"), std::string::npos);
    }
}

// Each row deletes from a newly imported Q holding two values and the subkeys Sub and Sub\Deep;
// /F, appended last, answers the question in advance. Deleting Sub removes Deep with it. /va
// removes Q's values but keeps its subkeys. /v count matches "Count".
TEST_F(Qmreg, DeleteRemovesKeysOrValues) {
    const std::string q = "HKEY_CURRENT_USER\\Software\\Velmora Labs\\Q";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::string expected;  // the export of Q afterwards
    };
    const std::string sub = "[" + q + "\\Sub]\n\"Count\"=dword:00000001\n\n[" + q + "\\Sub\\Deep]\n\n";
    const std::string keptValues = "@=\"top\"\n\"Count\"=dword:0000002a\n";
    const Row rows[] = {
        {"a key with its tree", {"HKCU\\Software\\Velmora Labs\\Q\\Sub"}, "[" + q + "]\n" + keptValues + "\n"},
        {"one value", {q, "/v", "count"}, "[" + q + "]\n@=\"top\"\n\n" + sub},
        {"the default value", {q, "/ve"}, "[" + q + "]\n\"Count\"=dword:0000002a\n\n" + sub},
        {"all values, subkeys kept", {q, "/va"}, "[" + q + "]\n\n" + sub},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry fresh;
        ASSERT_EQ(qmreg({"import", write("q.reg", "REGEDIT4\n[" + q + "]\n@=\"top\"\n\"Count\"=dword:2a\n[" + q +
                                                      "\\Sub]\n\"Count\"=dword:1\n[" + q + "\\Sub\\Deep]\n")})
                      .exitCode,
                  0);
        std::vector<std::string> arguments = {"delete"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        arguments.push_back("/F");
        const Outcome run = qmreg(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "The operation completed successfully.\n");
        EXPECT_EQ(exported(q), row.expected);
    }
}

// Without /f, add and delete ask on standard error and read the answer from standard input. y,
// yes, YES and No are accepted, with or without a line ending. End of input gives exit code 1 and
// changes nothing.
TEST_F(Qmreg, WithoutForceTheAnswerComesFromStandardInput) {
    const std::string key = "HKCU\\Software\\Velmora Labs\\Ask";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> answers;  // on standard input; nothing: it is empty
        int exitCode;
        bool changed;
        const char* question;  // asked on standard error; nothing: no question
        bool interactive = false;
    };
    const Row rows[] = {
        {"overwrite answered yes",
         {"add", key, "/v", "V", "/d", "new"},
         "y\n",
         0,
         true,
         "Value V exists, overwrite(Yes/No)? "},
        {"overwrite answered No", {"add", key, "/v", "V", "/d", "new"}, "No\n", 0, false, "overwrite(Yes/No)? "},
        {"overwrite, input ended", {"add", key, "/v", "V", "/d", "new"}, std::nullopt, 1, false, "overwrite(Yes/No)? "},
        {"overwrite, an unclear answer", {"add", key, "/v", "V", "/d", "new"}, "maybe\ny\n", 0, false, "overwrite"},
        {"overwrite, an unclear answer on a terminal asks again",
         {"add", key, "/v", "V", "/d", "new"},
         "maybe\ny\n",
         0,
         true,
         "overwrite(Yes/No)? Value V exists, overwrite(Yes/No)? ",
         true},
        {"overwrite forced", {"add", key, "/v", "V", "/d", "new", "/f"}, std::nullopt, 0, true, nullptr},
        {"a new value needs no answer", {"add", key, "/v", "W", "/d", "new"}, std::nullopt, 0, true, nullptr},
        {"delete a value answered YES",
         {"delete", key, "/v", "V"},
         "YES\r\n",
         0,
         true,
         "Delete the registry value V (Yes/No)? "},
        {"delete a key answered n",
         {"delete", key},
         "n",
         0,
         false,
         "Permanently delete the registry key HKEY_CURRENT_USER\\Software\\Velmora Labs\\Ask (Yes/No)? "},
        {"delete a key, input ended", {"delete", key}, "", 1, false, "Permanently delete"},
        {"delete all values answered yes",
         {"delete", key, "/va"},
         "yes\n",
         0,
         true,
         "Delete all values under the registry key HKEY_CURRENT_USER\\Software\\Velmora Labs\\Ask (Yes/No)? "},
    };
    // An unclear answer on a non-interactive console leaves the value as it was, with exit code 0.
    // Only an interactive console asks again and then reads the y that follows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry fresh;
        const std::string before = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Ask]\n\"V\"=\"old\"\n";
        ASSERT_EQ(qmreg({"import", write("ask.reg", before)}).exitCode, 0);
        // A row without answers runs with empty standard input.
        const Outcome run = qmreg(row.arguments, row.answers.value_or(""), row.interactive);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.question) {
            EXPECT_NE(run.err.find(row.question), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        // A row counts as changed when the key no longer exports as it did after the setup import.
        const bool unchanged = exported(key) == "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Ask]\n\"V\"=\"old\"\n\n";
        EXPECT_EQ(!unchanged, row.changed) << exported(key);
    }
}

// Runs the built program with the file argument as given: "-" and /dev/stdin read a pipe, a FIFO
// is filled by feedFifo, /dev/null is empty, and a folder cannot be read whether it is named or
// given as standard input.
TEST_F(Qmreg, TheProgramImportsFromPipesFifosAndDevices) {
    const std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\In]\n\"V\"=dword:7\n";
    const std::string fifo = (scratch_.host() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Writes the text into the FIFO once the program opens it; gives up should the program end
    // without opening it.
    const auto feedFifo = [&](pid_t pid) {
        for (;;) {
            // Opening a FIFO for writing without blocking fails with ENXIO while it has no reader,
            // so this polls every millisecond until qmreg opens it for reading.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
                close(fd);
                return;
            }
            siginfo_t ended{};
            // Any other error, or the program having ended, makes it give up. WNOWAIT leaves the
            // program unreaped so program()'s waitpid still gets its status, and si_pid stays 0
            // while the program runs.
            if (errno != ENXIO || waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                ended.si_pid != 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    struct Row {
        const char* name;
        std::string file;
        Input input;
        int exitCode;
        const char* message;  // on standard error; "" for none
    };
    const Row rows[] = {
        {"- from a pipe", "-", pipedInput(text), 0, ""},
        {"/dev/stdin from a pipe", "/dev/stdin", pipedInput(text), 0, ""},
        {"a FIFO", fifo, fileInput("/dev/null", feedFifo), 0, ""},
        {"a malformed file from a pipe", "-", pipedInput("REGEDIT4\n[HKEY_CURRENT_USER\\x]\nbad\n"), 1,
         "qmreg: (standard input):3: expected a [key] line"},
        {"an empty device", "/dev/null", {}, 1, "/dev/null:1: not a registry file"},
        {"a folder", scratch_.host().string(), {}, 1, "cannot read the file: Is a directory"},
        {"a folder as standard input", "-", fileInput(scratch_.host().string()), 1,
         "qmreg: (standard input): cannot read the file: Is a directory\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempRegistry fresh;
        const Outcome run = program({"import", row.file}, row.input);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        // The imported value is checked only for rows that succeed.
        if (row.exitCode == 0) {
            EXPECT_EQ(exported("HKCU\\Software\\Velmora Labs\\In"),
                      "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\In]\n\"V\"=dword:00000007\n\n");
        }
    }
}

// The rows share one registry and run in order. V is added empty first, and the No row keeps it.
// The unanswered question, with /dev/null as input, ends with 1. The last row deletes V, leaving
// the key with no values.
TEST_F(Qmreg, TheProgramAnswersOnItsStandardStreams) {
    const std::string key = "HKCU\\Software\\Velmora Labs\\Ask";
    ASSERT_EQ(qmreg({"add", key, "/v", "V"}).exitCode, 0);
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        Input input;
        int exitCode;
        std::string out;
        std::string startOfErr;
    };
    const Row rows[] = {
        {"the version", {"--version"}, {}, 0, std::string("qmreg ") + kProgramVersion + "\n", ""},
        {"a usage error", {"query"}, {}, 2, "", "qmreg: query needs a key\nusage: qmreg"},
        {"a question answered No",
         {"delete", key, "/v", "V"},
         pipedInput("n\n"),
         0,
         "",
         "Delete the registry value V (Yes/No)? qmreg: cancelled"},
        {"a question never answered", {"delete", key}, {}, 1, "", "Permanently delete the registry key"},
        {"a question answered Yes",
         {"delete", key, "/v", "V"},
         pipedInput("y\n"),
         0,
         "The operation completed successfully.\n",
         "Delete the registry value V (Yes/No)? "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = program(row.arguments, row.input);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, row.out);
        // Only the start of standard error is compared, since the usage text or other output can
        // follow it.
        EXPECT_EQ(run.err.substr(0, row.startOfErr.size()), row.startOfErr);
    }
    EXPECT_EQ(exported(key), "[HKEY_CURRENT_USER\\Software\\Velmora Labs\\Ask]\n\n");
}

// Every way of asking for help, even /? after a verb and a key, prints the usage on standard
// output and exits with 0. The final check shows the add before /? was not carried out.
TEST_F(Qmreg, HelpAndVersionGoToStandardOutput) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string startOfOutput;
    };
    const Row rows[] = {
        {"--help", {"--help"}, "usage: qmreg query KEY"},
        {"-h", {"-h"}, "usage: qmreg query KEY"},
        {"/?", {"/?"}, "usage: qmreg query KEY"},
        {"/? after a verb", {"add", "HKCU\\x", "/?"}, "usage: qmreg query KEY"},
        {"--version", {"--version"}, std::string("qmreg ") + kProgramVersion + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = qmreg(row.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.substr(0, row.startOfOutput.size()), row.startOfOutput);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(qmreg({"--version"}).out, std::string("qmreg ") + kProgramVersion + "\n");
    EXPECT_NE(exported("HKCU\\x").find("does not exist"), std::string::npos) << "/? changed nothing";
}

// The imported key and value hold the single bytes \xe9 and \x80. Under a UTF-8 locale the console
// prints them as UTF-8, \xe9 as \xc3\xa9 and \x80 as three bytes; otherwise it prints the stored
// bytes.
TEST_F(Qmreg, TheConsolesCharacterSetFollowsTheLocale) {
    ASSERT_EQ(qmreg({"import", write("t.reg",
                                     "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Velmora Labs\\T\xe9]\n"
                                     "\"Caf\xe9\"=\"\xe9 \x80\"\n")})
                  .exitCode,
              0);
    struct Row {
        const char* name;
        std::string environment;
        bool utf8;
    };
    const Row rows[] = {
        {"LC_ALL UTF-8", "LC_ALL=C.UTF-8 LANG=C", true},
        {"LC_ALL wins over LANG", "LC_ALL=de_DE.ISO-8859-1 LANG=de_DE.UTF-8", false},
        {"LC_CTYPE utf8", "LC_CTYPE=en_US.utf8", true},
        {"LANG with a modifier", "LANG=de_DE.UTF-8@euro", true},
        {"an empty LC_ALL is not set", "LC_ALL= LANG=en_US.UTF-8", true},
        {"the C locale", "LANG=C", false},
        {"nothing set", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop, so each row's variables belong to a ScopedEnvironment
        // destroyed at the end of that row.
        ScopedEnvironment locale;
        std::istringstream settings(row.environment);
        // Settings are split at spaces and then at the first '=', so "LC_ALL=" sets LC_ALL to an
        // empty value, which that row expects to count as unset.
        for (std::string setting; settings >> setting;) {
            const size_t equals = setting.find('=');
            locale.set(setting.substr(0, equals), setting.substr(equals + 1));
        }
        // The key is given in the encoding the console uses for that row.
        const std::string key = "HKCU\\Software\\Velmora Labs\\T" + std::string(row.utf8 ? "\xc3\xa9" : "\xe9");
        const Outcome run = qmreg({"query", key});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, row.utf8 ? "\nHKEY_CURRENT_USER\\Software\\Velmora Labs\\T\xc3\xa9\n"
                                      "    Caf\xc3\xa9    REG_SZ    \xc3\xa9 \xe2\x82\xac\n\n"
                                    : "\nHKEY_CURRENT_USER\\Software\\Velmora Labs\\T\xe9\n"
                                      "    Caf\xe9    REG_SZ    \xe9 \x80\n\n");
    }
    // What a UTF-8 console types is stored in the registry's code page.
    {
        ScopedEnvironment locale;
        locale.set("LC_ALL", "C.UTF-8");
        ASSERT_EQ(
            qmreg({"add", "HKCU\\Software\\Velmora Labs\\T\xc3\xa9", "/v", "\xe2\x82\xac", "/d", "\xc3\xa9"}).exitCode,
            0);
    }
    // The UTF-8 name and data were converted to the registry's single bytes: the value's name is
    // stored as \x80 and its data as \xe9.
    EXPECT_NE(exported("HKCU\\Software\\Velmora Labs\\T\xe9").find("\"\x80\"=\"\xe9\"\n"), std::string::npos);
}

// The /unicode option is accepted before or after the key, in either case. The output must start
// with a fixed header compared byte for byte, have an even size, and read back: imported into
// another registry and exported plainly, it gives the same text as the plain export.
TEST_F(Qmreg, ExportUnicodeWritesTheUnicodeEditorsFormAndReadsBack) {
    ASSERT_EQ(qmreg({"import", QM_TOOLS_DATA_DIR "/interop.reg"}).exitCode, 0);
    const std::string key = "HKCU\\Software\\Velmora Labs";
    const Outcome ansi = qmreg({"export", key});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"export", "/unicode", key}, std::vector<std::string>{"export", key, "-UNICODE"}}) {
        SCOPED_TRACE(arguments[1]);
        const Outcome unicode = qmreg(arguments);
        ASSERT_EQ(unicode.exitCode, 0) << unicode.err;
        const std::string header = "\xff\xfeW\0i\0n\0d\0o\0w\0s\0 \0R\0e\0g\0i\0s\0t\0r\0y\0 \0E\0d\0i\0t\0o\0r\0"s +
                                   " \0V\0e\0r\0s\0i\0o\0n\0 \0005\0.\0000\0000\0\r\0\n\0\r\0\n\0["s;
        EXPECT_EQ(unicode.out.substr(0, header.size()), header);
        // An odd size would leave a half character somewhere.
        EXPECT_EQ(unicode.out.size() % 2, 0u);
        // "café" in UTF-16, and the expandable text's bytes in UTF-16 too.
        EXPECT_NE(unicode.out.find("c\0a\0f\0\xe9\0\"\0\r\0\n\0"s), std::string::npos);
        // In this form the expandable text's hex list holds each character as two bytes, the
        // second 00, not the plain export's single bytes.
        EXPECT_NE(unicode.out.find("h\0e\0x\0(\0002\0)\0:\0002\0005\0,\0000\0000\0,\0005\0004\0,\0000\0000\0"s),
                  std::string::npos);

        TempRegistry fresh;
        // The UTF-16 file must be recognised on import as well.
        ASSERT_EQ(qmreg({"import", write("unicode.reg", unicode.out)}).exitCode, 0);
        EXPECT_EQ(qmreg({"export", key}).out, ansi.out);
    }
}

}  // namespace
