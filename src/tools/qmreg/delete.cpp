// qmreg delete: a key with its whole tree, one value, or all of a key's values; asks first.
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

// True at once with /f; otherwise asks, and for No or an unanswered question stores notConfirmed's
// exit code for the caller to return.
bool confirmed(Console& console, const Arguments& arguments, const std::string& question, int& exitCode) {
    if (arguments.force) return true;
    const Answer answer = ask(console, question);
    if (answer == Answer::Yes) return true;
    exitCode = notConfirmed(console.err, answer);
    return false;
}

}  // namespace

int deleteFromRegistry(Console& console, const Arguments& arguments) {
    // The caller has checked there is exactly one operand; the name is turned from console text
    // into ANSI before it is parsed.
    const std::optional<KeyName> name = parseKeyName(fromConsole(arguments.operands.at(0)));
    if (!name) return unknownRoot(console.err, arguments.operands[0]);
    const std::string shownName = toConsole(fullKeyName(*name));
    int exitCode = kExitSuccess;
    reg::Key key;
    // The key is opened before any question, so a missing key or denied access is reported without
    // asking.
    if (const platform::Status status = reg::openKey(reg::Key(name->root), name->path, reg::kKeyAllAccess, key);
        !status.ok())
        return keyFailure(console.err, *name, status.error);

    platform::Status status;
    if (arguments.valueName) {
        const std::string valueName = fromConsole(*arguments.valueName);
        reg::Value value;
        // The value is looked up first so that a missing value is reported instead of asked about.
        status = reg::queryValue(key, valueName, value);
        if (!status.ok()) return keyFailure(console.err, *name, status.error);
        // An empty name comes from /ve and is shown as "(Default)".
        const std::string shown = valueName.empty() ? "(Default)" : toConsole(valueName);
        if (!confirmed(console, arguments, "Delete the registry value " + shown + " ", exitCode)) return exitCode;
        status = reg::deleteValue(key, valueName);
    } else if (arguments.allValues) {
        if (!confirmed(console, arguments, "Delete all values under the registry key " + shownName + " ", exitCode))
            return exitCode;
        std::vector<std::string> names;
        status = reg::valueNames(key, names);
        // Stops deleting at the first failure; the values deleted before it stay deleted.
        for (const std::string& valueName : names)
            if (status.ok()) status = reg::deleteValue(key, valueName);
    } else {
        // An empty path names the root itself, such as plain "HKCU", which is refused before
        // asking.
        if (name->path.empty()) return keyFailure(console.err, *name, "a root key cannot be deleted");
        if (!confirmed(console, arguments, "Permanently delete the registry key " + shownName + " ", exitCode))
            return exitCode;
        // The handle on the key is released before its tree is deleted through the root.
        key.close();
        status = reg::deleteKeyTree(reg::Key(name->root), name->path);
    }
    if (!status.ok()) return keyFailure(console.err, *name, status.error);
    console.out << "The operation completed successfully.\n";
    // Still returns kExitFailure if the success message or earlier output could not be written.
    return finished(console.out);
}

}  // namespace qmreg
