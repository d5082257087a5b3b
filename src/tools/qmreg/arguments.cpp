// qmreg's options after the verb, in reg's form: "/v NAME", "/ve", "/f" ... in any letter case,
// with "-" accepted for "/".
#include <cctype>

#include "tools/qmreg/qmreg.h"

namespace qmreg {

namespace {

// The option arrives lowercased and without its first character, so "/?", "-?", "/H", "-h" and
// "--help" all match here.
bool isHelp(std::string_view option) { return option == "?" || option == "h" || option == "-help"; }

}  // namespace

// Walks the arguments left to right, sorting each into an operand or an option, and stops at the
// first request for help or the first fault.
std::optional<Arguments> parseArguments(const std::vector<std::string>& arguments,
                                        const std::vector<std::string_view>& allowed, bool& help, std::string& error,
                                        bool fileOperands) {
    Arguments result;
    // Lowercased names of the options met so far, so "/f -F" is refused as given twice.
    std::vector<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string option;
        // Drops the leading "/" or "-" and lowercases the rest, so "/VE" becomes "ve"; an empty
        // argument gives an empty option that names nothing.
        for (char c : std::string_view(argument).substr(argument.empty() ? 0 : 1))
            option += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool known = false;
        for (std::string_view name : allowed) known = known || name == option;
        // A key never starts with "/", but a file may: for a verb without options only "-" marks
        // an option.
        const bool slashOption = isHelp(option) || (fileOperands ? known : !allowed.empty());
        // At least two characters, so "-" and "/" alone stay operands; any longer "-" argument is
        // an option even for import, and an unknown one is an error.
        const bool isOption = argument.size() >= 2 && (argument[0] == '-' || (argument[0] == '/' && slashOption));
        if (!isOption) {
            result.operands.push_back(argument);
            continue;
        }
        if (isHelp(option)) {
            help = true;
            return std::nullopt;
        }
        if (!known) {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        for (const std::string& earlier : seen)
            if (earlier == option) {
                error = argument + " is given twice";
                return std::nullopt;
            }
        seen.push_back(option);
        // These take the next argument verbatim, whatever it starts with: "/d -5" stores the data
        // "-5".
        const bool takesText = option == "v" || option == "t" || option == "d";
        if (takesText && i + 1 == arguments.size()) {
            error = argument + " needs a text after it";
            return std::nullopt;
        }
        // /ve stores an empty name rather than none, which lets the commands tell the default
        // value apart from no value option at all.
        if (option == "v" || option == "ve" || option == "va") {
            if (result.valueName || result.allValues) {
                error = "only one of /v, /ve and /va may be given";
                return std::nullopt;
            }
            if (option == "v") result.valueName = arguments[++i];
            if (option == "ve") result.valueName = "";
            if (option == "va") result.allValues = true;
        } else if (option == "t") {
            result.type = arguments[++i];
        } else if (option == "d") {
            result.data = arguments[++i];
        } else if (option == "s") {
            result.recurse = true;
        } else if (option == "f") {
            result.force = true;
        } else if (option == "unicode") {
            result.unicode = true;
        }
    }
    // Operand counts are not checked here; the caller compares them with the verb's limits.
    return result;
}

}  // namespace qmreg
