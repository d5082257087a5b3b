// qmreg export: keys depth first in the registry's order, each with its values, as REGEDIT4 in
// the ANSI code page or in the Unicode editor's form (UTF-16LE with its byte order mark).
#include "platform/error_codes.h"
#include "platform/registry.h"
#include "regfile/registry_file.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

// Prints "qmreg: ROOT\path: text", or just the root name when the path is empty.
void report(std::ostream& err, reg::Root root, const std::string& path, uint32_t error) {
    err << "qmreg: " << regfile::regFileRootName(root) << (path.empty() ? "" : "\\" + path) << ": "
        << registryErrorText(error) << '\n';
}

// Writing the header in the constructor commits to output, so exportRegistry builds an Output only
// once its key has opened, and a bad key writes nothing to the output.
class Output {
public:
    Output(Console& console, bool unicode)
        : console_(console), format_(unicode ? regfile::RegFileFormat::Unicode : regfile::RegFileFormat::Regedit4) {
        if (unicode) {
            // The byte order mark goes out as raw bytes; sent through write it would be converted
            // again.
            console_.out << regfile::kRegFileByteOrderMark;
            write(regfile::kRegFileUnicodeHeader);
        } else {
            write(regfile::kRegFileHeader);
        }
    }
    Console& console() const { return console_; }
    regfile::RegFileFormat format() const { return format_; }
    // Each piece of text is converted on its way out in the Unicode form, and passed unchanged in
    // the REGEDIT4 form.
    void write(std::string_view text) const {
        const std::string bytes =
            format_ == regfile::RegFileFormat::Unicode ? regfile::regFileUnicodeBytes(text) : std::string(text);
        console_.out << bytes;
    }

private:
    Console& console_;
    regfile::RegFileFormat format_;
};

// Writes one key and everything below it; false after reporting a failure.
bool exportTree(const Output& out, const reg::Key& key, reg::Root root, const std::string& path, size_t depth) {
    // The key line and all its value lines are gathered first and written together, so a failure
    // while reading this key writes nothing of it.
    std::string text = regfile::regFileKeyLine(root, path);
    std::vector<std::string> values;
    std::vector<std::string> children;
    platform::Status status = reg::valueNames(key, values);
    if (status.ok()) status = reg::subKeyNames(key, children);
    for (const std::string& value : values) {
        reg::Value data;
        // Once a step has failed the rest are skipped, and the first failure is the one reported.
        if (status.ok()) status = reg::queryValue(key, value, data);
        if (status.ok()) text += regfile::regFileValueLines(value, data.type, data.data, out.format());
    }
    // A tree deeper than the registry allows can only come from a damaged hive.
    if (status.ok() && !children.empty() && depth >= reg::kMaxKeyDepth)
        status = platform::Status::failure(platform::kErrorRegistryCorrupt);
    if (!status.ok()) {
        report(out.console().err, root, path, status.error);
        return false;
    }
    // A blank line ends each key's block.
    text += "\n";
    out.write(text);
    // Children are opened for reading one at a time; the first failure stops the whole export, and
    // what was written before stays written.
    for (const std::string& child : children) {
        const std::string childPath = path.empty() ? child : path + "\\" + child;
        reg::Key opened;
        status = reg::openKey(key, child, reg::kKeyRead, opened);
        if (!status.ok()) {
            report(out.console().err, root, childPath, status.error);
            return false;
        }
        if (!exportTree(out, opened, root, childPath, depth + 1)) return false;
    }
    return true;
}

}  // namespace

int exportRegistry(Console& console, const std::string& keyName, bool unicode) {
    if (keyName.empty()) {
        const Output out(console, unicode);
        // With no key named, the current user's hive comes first, then the local machine's; a
        // failure in the first stops before the second.
        for (reg::Root root : {reg::Root::CurrentUser, reg::Root::LocalMachine})
            if (!exportTree(out, reg::Key(root), root, "", 0)) return kExitFailure;
        return finished(console.out);
    }
    const std::optional<KeyName> name = parseKeyName(fromConsole(keyName));
    // The name is reported as typed, not in its converted form.
    if (!name) return unknownRoot(console.err, keyName);
    reg::Key key;
    if (const platform::Status status = reg::openKey(reg::Key(name->root), name->path, reg::kKeyRead, key);
        !status.ok()) {
        report(console.err, name->root, name->path, status.error);
        return kExitFailure;
    }
    const Output out(console, unicode);
    if (!exportTree(out, key, name->root, name->path, 0)) return kExitFailure;
    return finished(console.out);
}

}  // namespace qmreg
