// qmreg's commands over the registry service, and the pieces they share: key names and options
// from the command line, text for the console, questions before a change. The commands talk to
// the console they are given, so that the program's entry and the tests run the same code.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "regfile/registry_file.h"

namespace qmreg {

// Exit codes: 0 and 1 as reg answers them, 2 for a command line qmreg cannot read.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Where a command reads and writes: answers to its questions and "-" of import come from `in`,
// its results go to `out` and its messages and questions to `err`.
struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool interactive = false;  // `in` is a terminal: an unclear answer is asked for again
};

// The whole program: the command line after the program's own name; returns the exit code.
int runQmReg(const std::vector<std::string>& commandLine, Console& console);

// The exit code of a command that has written its result: kExitFailure when `out` could not take
// all of it.
int finished(std::ostream& out);

// A command line after its verb: operands in order and the options given.
struct Arguments {
    std::vector<std::string> operands;
    std::optional<std::string> valueName;  // /v NAME, or "" for /ve
    bool allValues = false;                // /va
    bool recurse = false;                  // /s
    bool force = false;                    // /f
    bool unicode = false;                  // /unicode
    std::optional<std::string> type;       // /t TYPE
    std::optional<std::string> data;       // /d DATA
};

// Reads the arguments after the verb. Options start with "/" or "-" in any letter case; `allowed`
// names the ones the verb takes ("v", "ve", "va", "s", "f", "t", "d", "unicode"); a verb that
// takes none reads "/path" as an operand, and so does a verb whose operands are files
// (`fileOperands`) for every "/path" that is not one of its options. "-" alone is an operand. On a
// fault returns nothing and sets `error`; `help` is set when the arguments ask for the usage.
std::optional<Arguments> parseArguments(const std::vector<std::string>& arguments,
                                        const std::vector<std::string_view>& allowed, bool& help, std::string& error,
                                        bool fileOperands = false);

// A key named on the command line: HKCU, HKLM, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE in any
// letter case, then the path below it; trailing backslashes are dropped.
struct KeyName {
    platform::registry::Root root = platform::registry::Root::CurrentUser;
    std::string path;  // "" for the root itself
};
std::optional<KeyName> parseKeyName(std::string_view text);
// "HKEY_CURRENT_USER\path", as the registry editors name keys.
std::string fullKeyName(const KeyName& key);
// Reports a key name parseKeyName refused on `err`; returns kExitFailure.
int unknownRoot(std::ostream& err, const std::string& text);
// Reports "qmreg: KEY: what" on `err` and returns kExitFailure.
int keyFailure(std::ostream& err, const KeyName& key, const std::string& what);
int keyFailure(std::ostream& err, const KeyName& key, uint32_t registryError);

// Console text. The registry's texts are ANSI (windows-1252); when the locale's character set
// (LC_ALL, else LC_CTYPE, else LANG) is UTF-8, the console's text is UTF-8 and is converted both
// ways; otherwise bytes pass as they are.
bool consoleIsUtf8();
std::string toConsole(std::string_view ansi);
std::string fromConsole(std::string_view text);

// Asks a yes/no question on the console's `err`, as "QUESTION(Yes/No)? ", and reads the answer's
// line from its `in`. "y", "yes", "n" and "no" count in any letter case; any other answer asks
// again on an interactive console and counts as No elsewhere. End of input gives NoAnswer.
enum class Answer { Yes, No, NoAnswer };
Answer ask(Console& console, const std::string& question);
// What a verb does after a question that was not answered Yes: reports it and returns the exit
// code (0 for No, as reg answers; 1 when the input ended without an answer).
int notConfirmed(std::ostream& err, Answer answer);

// Value types and data as reg writes and reads them on the command line: "REG_SZ", text of the
// string types, "0x2a" for numbers, hexadecimal digits for bytes.
std::string typeName(uint32_t type);
std::optional<uint32_t> typeOfName(std::string_view name);  // the types /t takes
std::string dataText(uint32_t type, std::string_view data);
// The stored bytes of /d's text for a type; nothing, with `error` set, for malformed data.
std::optional<std::string> parseData(uint32_t type, std::string_view text, std::string& error);

// Reads a file, pipe or device, or `standardInput` for "-", piece by piece through the REGEDIT
// reader into `sink`, the result in `read`. False with `error` set when the input cannot be opened
// or a read fails (entries before it have been handed over). A stream whose reading fails with a
// std::system_error names the error as a file's failed read does.
bool readRegInput(const std::string& file, std::istream& standardInput,
                  const std::function<bool(const regfile::RegFileEntry&)>& sink, regfile::UnterminatedLine unterminated,
                  regfile::RegFileRead& read, std::string& error);

// The verbs; each returns its exit code and reports its failures on the console's `err`.
// import: `endKnown` (/f) says that the input ends where it ends, so that a last line without a
// line break is taken as it is; otherwise it gives a warning for a file, and standard input,
// which may have been cut anywhere, refuses it.
int importRegFile(Console& console, const std::string& file, bool endKnown);
int exportRegistry(Console& console, const std::string& key, bool unicode);
int queryRegistry(Console& console, const Arguments& arguments);
int addToRegistry(Console& console, const Arguments& arguments);
int deleteFromRegistry(Console& console, const Arguments& arguments);

// "the key does not exist", "access is denied" ... for a registry error number.
std::string registryErrorText(uint32_t error);

}  // namespace qmreg
