// qmreg's command line: our registry in the manner of reg (query, add and delete keys and values;
// import and export REGEDIT text), its verbs, the help and the usage.
#include <string>

#include "ProgramVersion.h"
#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

constexpr char kUsage[] =
    "usage: qmreg query KEY [/v NAME | /ve] [/s]\n"
    "       qmreg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]\n"
    "       qmreg delete KEY [/v NAME | /ve | /va] [/f]\n"
    "       qmreg import [/f] FILE.reg | -\n"
    "       qmreg export [/unicode] [KEY]\n"
    "       qmreg --help | --version\n"
    "\n"
    "KEY starts with HKCU or HKLM (or HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE), then \\path.\n"
    "  query    KEY's values and subkeys; /v NAME one value, /ve the default value, /s the whole\n"
    "           tree (with /v or /ve: that value wherever it is in the tree).\n"
    "  add      creates KEY and writes one value in it; TYPE is REG_SZ (the default),\n"
    "           REG_EXPAND_SZ, REG_MULTI_SZ (texts separated by \\0), REG_DWORD, REG_QWORD\n"
    "           (decimal, or hexadecimal after 0x), REG_BINARY or REG_NONE (hexadecimal bytes).\n"
    "  delete   KEY with everything below it, or one value (/v, /ve), or all its values (/va).\n"
    "  /f       does not ask before add overwrites a value or delete deletes; without it the\n"
    "           answer is read from standard input, and its end counts as No (exit code 1).\n"
    "  import   a REGEDIT4 or \"Windows Registry Editor Version 5.00\" file; - reads standard input.\n"
    "           A last line without a line break may be what is left of a cut file: a file's gives\n"
    "           a warning, and standard input's is refused (exit code 1, the entries before it are\n"
    "           imported); /f says the input is known to end there and takes it.\n"
    "  export   KEY's tree, or both hives, as REGEDIT4 text on standard output; /unicode writes\n"
    "           the Version 5.00 form in UTF-16LE.\n"
    "Exit codes: 0 success, 1 failure, 2 a command line qmreg cannot read.\n"
    "QM_REGISTRY_DIR, when set, is the folder of both hives.\n";

// A verb's lowercase option names without their prefix, the range its operand count must fall in,
// and whether its operands are files, where "/path" can be an operand.
struct Verb {
    const char* name;
    std::vector<std::string_view> options;
    size_t fewestOperands;
    size_t mostOperands;
    bool fileOperands = false;
};

// Verb names are matched case-sensitively against the first argument, so "Query" is an unknown
// command.
const Verb kVerbs[] = {
    {"query", {"v", "ve", "s"}, 1, 1},
    {"add", {"v", "ve", "t", "d", "f"}, 1, 1},
    {"delete", {"v", "ve", "va", "f"}, 1, 1},
    {"import", {"f"}, 1, 1, true},
    {"export", {"unicode"}, 0, 1},
};

// With an empty message only the usage is printed; the exit code is always kExitUsage.
int usageError(std::ostream& err, const std::string& message) {
    if (!message.empty()) err << "qmreg: " << message << '\n';
    err << kUsage;
    return kExitUsage;
}

// import's operands[0] exists because its fewest operands is 1; export with no operand passes ""
// and so exports both hives.
int run(Console& console, const std::string& verb, const Arguments& arguments) {
    if (verb == "query") return queryRegistry(console, arguments);
    if (verb == "add") return addToRegistry(console, arguments);
    if (verb == "delete") return deleteFromRegistry(console, arguments);
    if (verb == "import") return importRegFile(console, arguments.operands[0], arguments.force);
    return exportRegistry(console, arguments.operands.empty() ? "" : arguments.operands[0], arguments.unicode);
}

}  // namespace

// Flushes first so that a write failing only now still shows in the stream's state: any failed
// write gives kExitFailure.
int finished(std::ostream& out) {
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

int runQmReg(const std::vector<std::string>& commandLine, Console& console) {
    // An empty command line gives "", which matches no verb and ends in the usage alone with exit
    // code 2.
    const std::string first = commandLine.empty() ? "" : commandLine[0];
    if (first == "--version") {
        console.out << "qmreg " << kProgramVersion << '\n';
        return finished(console.out);
    }
    // A help request as the first argument skips every verb and prints the usage on `out` with
    // exit code 0.
    bool help = first == "--help" || first == "-h" || first == "/?" || first == "-?";
    const std::vector<std::string> rest(commandLine.begin() + (commandLine.empty() ? 0 : 1), commandLine.end());
    std::string error;
    std::optional<Arguments> arguments;
    for (const Verb& verb : kVerbs) {
        if (help || first != verb.name) continue;
        // parseArguments can also set help, so "query /?" prints the usage just as "--help" does.
        arguments = parseArguments(rest, verb.options, help, error, verb.fileOperands);  // "-" alone is an operand
        if (arguments && arguments->operands.size() < verb.fewestOperands)
            error = std::string(verb.name) + " needs " + (first == "import" ? "a file" : "a key");
        if (arguments && arguments->operands.size() > verb.mostOperands)
            error = "unexpected " + arguments->operands[verb.mostOperands];
        // Runs the verb only when its arguments parsed and their count is in range; otherwise the
        // loop ends with the error set.
        if (!help && error.empty()) return run(console, first, *arguments);
        break;
    }
    if (help) {
        console.out << kUsage;
        return finished(console.out);
    }
    // An error from a verb is kept as it is; only a first argument that matched no verb is called
    // unknown.
    if (error.empty() && !first.empty()) error = "unknown command " + first;
    return usageError(console.err, error);
}

}  // namespace qmreg
