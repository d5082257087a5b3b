// qmreg add: creates a key, and writes one value in it; asks before it overwrites a value.
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

int addToRegistry(Console& console, const Arguments& arguments) {
    const std::optional<KeyName> name = parseKeyName(fromConsole(arguments.operands.at(0)));
    if (!name) return unknownRoot(console.err, arguments.operands[0]);

    // /t or /d without /v or /ve write the default value, as a nameless value is one.
    const bool writesValue = arguments.valueName || arguments.type || arguments.data;
    const std::string valueName = fromConsole(arguments.valueName.value_or(""));
    uint32_t type = reg::kRegSz;
    if (arguments.type) {
        const std::optional<uint32_t> known = typeOfName(*arguments.type);
        if (!known) {
            console.err
                << "qmreg: /t " << *arguments.type
                << ": the type must be REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY or "
                   "REG_NONE\n";
            return kExitFailure;
        }
        type = *known;
    }
    const bool text = type == reg::kRegSz || type == reg::kRegExpandSz || type == reg::kRegMultiSz;
    std::string error;
    // Without /d a text or bytes value is empty, and a number 0.
    const bool number = !text && type != reg::kRegBinary && type != reg::kRegNone;
    const std::string given = arguments.data.value_or(number ? "0" : "");
    const std::optional<std::string> data = parseData(type, text ? fromConsole(given) : given, error);
    if (!data) {
        console.err << "qmreg: /d " << given << ": " << error << '\n';
        return kExitFailure;
    }

    if (writesValue && !arguments.force) {
        reg::Key existing;
        reg::Value value;
        if (reg::openKey(reg::Key(name->root), name->path, reg::kKeyRead, existing).ok() &&
            reg::queryValue(existing, valueName, value).ok()) {
            const Answer answer =
                ask(console, "Value " + toConsole(valueName.empty() ? "(Default)" : valueName) + " exists, overwrite");
            if (answer != Answer::Yes) return notConfirmed(console.err, answer);
        }
    }
    reg::Key key;
    platform::Status status = reg::createKey(reg::Key(name->root), name->path, reg::kKeyAllAccess, key);
    if (status.ok() && writesValue) status = reg::setValue(key, valueName, type, *data);
    if (!status.ok()) return keyFailure(console.err, *name, status.error);
    console.out << "The operation completed successfully.\n";
    return finished(console.out);
}

}  // namespace qmreg
