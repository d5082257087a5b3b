// qmreg query: a key's values and subkeys, one value, or a whole tree, laid out as reg lays them
// out: the key's full name, then each value indented as "name    TYPE    data".
#include <initializer_list>
#include <string_view>

#include "platform/error_codes.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

constexpr char kGap[] = "    ";
constexpr char kDefaultName[] = "(Default)";

void print(std::ostream& out, const std::string& ansi) { out << toConsole(ansi); }

KeyName child(const KeyName& parent, const std::string& name) {
    return {parent.root, parent.path.empty() ? name : parent.path + "\\" + name};
}

// Reports a failure for walk's visitors, which answer whether to go on.
bool reported(std::ostream& err, const KeyName& key, uint32_t error) {
    keyFailure(err, key, error);
    return false;
}

// A line of reg's layout: each field after the gap, then the line end. Texts here are built by
// appending, which GCC 12's -Wrestrict does not misread in optimised builds.
std::string gapped(std::initializer_list<std::string_view> fields) {
    std::string line;
    for (const std::string_view field : fields) {
        line += kGap;
        line += field;
    }
    line += '\n';
    return line;
}

// One key's block: an empty line, the key's full name, then what stands under it.
std::string keyBlock(const KeyName& key, std::string_view body) {
    std::string block(1, '\n');
    block += fullKeyName(key);
    block += '\n';
    block += body;
    return block;
}

std::string valueLine(const std::string& name, const reg::Value& value) {
    return gapped({name.empty() ? std::string_view(kDefaultName) : std::string_view(name), typeName(value.type),
                   dataText(value.type, value.data)});
}

// The key's values, the default value first; empty text when it has none.
platform::Status valueLines(const reg::Key& key, std::string& lines) {
    std::vector<std::string> names;
    platform::Status status = reg::valueNames(key, names);
    std::string defaultLine;
    for (const std::string& name : names) {
        reg::Value value;
        if (status.ok()) status = reg::queryValue(key, name, value);
        if (status.ok()) (name.empty() ? defaultLine : lines) += valueLine(name, value);
    }
    if (status.ok()) lines.insert(0, defaultLine);
    return status;
}

// One value in the key, for /v and /ve; `found` tells whether the key holds it.
platform::Status oneValue(const reg::Key& key, const std::string& name, bool& found, std::string& line) {
    reg::Value value;
    const platform::Status status = reg::queryValue(key, name, value);
    found = status.ok();
    if (found) line = valueLine(name, value);
    return status.error == platform::kErrorFileNotFound ? platform::Status::success() : status;
}

// Visits the key and every key below it, depth first in the registry's order. `visit` prints;
// false after reporting a failure on `err`.
template <typename Visit>
bool walk(std::ostream& err, const reg::Key& key, const KeyName& name, size_t depth, const Visit& visit) {
    if (!visit(key, name)) return false;
    std::vector<std::string> children;
    platform::Status status = reg::subKeyNames(key, children);
    // A tree deeper than the registry allows can only come from a damaged hive.
    if (status.ok() && !children.empty() && depth >= reg::kMaxKeyDepth)
        status = platform::Status::failure(platform::kErrorRegistryCorrupt);
    if (!status.ok()) return reported(err, name, status.error);
    for (const std::string& subKey : children) {
        const KeyName childName = child(name, subKey);
        reg::Key opened;
        status = reg::openKey(key, subKey, reg::kKeyRead, opened);
        if (!status.ok()) return reported(err, childName, status.error);
        if (!walk(err, opened, childName, depth + 1, visit)) return false;
    }
    return true;
}

}  // namespace

int queryRegistry(Console& console, const Arguments& arguments) {
    const std::string text = fromConsole(arguments.operands.at(0));
    const std::optional<KeyName> name = parseKeyName(text);
    if (!name) return unknownRoot(console.err, arguments.operands[0]);
    reg::Key key;
    if (const platform::Status status = reg::openKey(reg::Key(name->root), name->path, reg::kKeyRead, key);
        !status.ok())
        return keyFailure(console.err, *name, status.error);

    if (arguments.valueName && !arguments.recurse) {
        const std::string valueName = fromConsole(*arguments.valueName);
        bool found = false;
        std::string line;
        if (const platform::Status status = oneValue(key, valueName, found, line); !status.ok())
            return keyFailure(console.err, *name, status.error);
        // A missing default value shows as "(value not set)", as the registry editors show it.
        if (!found && valueName.empty())
            line = gapped({kDefaultName, "REG_SZ", "(value not set)"});
        else if (!found)
            return keyFailure(console.err, *name, platform::kErrorFileNotFound);
        print(console.out, keyBlock(*name, line + "\n"));
        return finished(console.out);
    }

    if (arguments.valueName) {
        const std::string valueName = fromConsole(*arguments.valueName);
        size_t matches = 0;
        const bool ok = walk(console.err, key, *name, 0, [&](const reg::Key& at, const KeyName& atName) {
            bool found = false;
            std::string line;
            const platform::Status status = oneValue(at, valueName, found, line);
            if (!status.ok()) return reported(console.err, atName, status.error);
            if (found) {
                ++matches;
                print(console.out, keyBlock(atName, line));
            }
            return true;
        });
        if (!ok) return kExitFailure;
        std::string summary = "\nEnd of search: ";
        summary += std::to_string(matches);
        summary += " match(es) found.\n";
        print(console.out, summary);
        if (matches == 0) return keyFailure(console.err, *name, platform::kErrorFileNotFound);
        return finished(console.out);
    }

    if (arguments.recurse) {
        const bool ok = walk(console.err, key, *name, 0, [&](const reg::Key& at, const KeyName& atName) {
            std::string lines;
            const platform::Status status = valueLines(at, lines);
            if (!status.ok()) return reported(console.err, atName, status.error);
            print(console.out, keyBlock(atName, lines));
            return true;
        });
        if (!ok) return kExitFailure;
        return finished(console.out);
    }

    std::string lines;
    std::vector<std::string> children;
    platform::Status status = valueLines(key, lines);
    if (status.ok()) status = reg::subKeyNames(key, children);
    if (!status.ok()) return keyFailure(console.err, *name, status.error);
    std::string output = keyBlock(*name, lines);
    output += '\n';
    for (const std::string& childName : children) {
        output += fullKeyName(child(*name, childName));
        output += '\n';
    }
    print(console.out, output);
    return finished(console.out);
}

}  // namespace qmreg
