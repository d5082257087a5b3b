// qmreg import: the file's entries applied in order, up to its first bad line.
#include "platform/error_codes.h"
#include "platform/registry.h"
#include "regfile/registry_file.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

// Shown when the last line had no line break but was taken anyway.
constexpr char kMayBeCut[] = "warning: the last line has no line break: the file may have been cut there";
// Appended to the error for a refused last line of standard input.
constexpr char kEndKnownHint[] = " (/f: the input is known to end there)";

// Returns 1, which importRegFile keeps as its result.
int fail(std::ostream& err, const std::string& file, size_t line, const std::string& message) {
    err << "qmreg: " << file << ':' << line << ": " << message << '\n';
    return 1;
}

// "ROOT\path", or only the root name for an entry whose path is empty.
std::string keyName(const regfile::RegFileEntry& entry) {
    std::string name(regfile::regFileRootName(entry.root));
    return entry.path.empty() ? name : name + "\\" + entry.path;
}

}  // namespace

int importRegFile(Console& console, const std::string& file, bool endKnown) {
    const std::string shown = file == "-" ? "(standard input)" : file;

    // The key of the latest key entry; value entries are applied to it, and currentName names it
    // in messages.
    reg::Key current;
    std::string currentName;
    int result = 0;
    // Applies one entry; on failure it reports the entry's line and subject, sets result to 1 and
    // returns false to the reader.
    const auto apply = [&](const regfile::RegFileEntry& entry) {
        platform::Status status;
        std::string subject;
        switch (entry.kind) {
            case regfile::RegFileEntry::Kind::Key:
                // The previous key is released before the next one is created or opened.
                current.close();
                currentName = keyName(entry);
                subject = currentName;
                status = reg::createKey(reg::Key(entry.root), entry.path, reg::kKeyAllAccess, current);
                break;
            case regfile::RegFileEntry::Kind::DeleteKey:
                subject = keyName(entry);
                // An empty path would delete a whole root, so it fails as access denied without
                // calling the registry.
                status = entry.path.empty() ? platform::Status::failure(platform::kErrorAccessDenied)
                                            : reg::deleteKeyTree(reg::Key(entry.root), entry.path);
                break;
            case regfile::RegFileEntry::Kind::Value:
                subject = currentName + (entry.name.empty() ? " (default value)" : " \"" + entry.name + "\"");
                status = reg::setValue(current, entry.name, entry.type, entry.data);
                break;
            case regfile::RegFileEntry::Kind::DeleteValue:
                subject = currentName + (entry.name.empty() ? " (default value)" : " \"" + entry.name + "\"");
                status = reg::deleteValue(current, entry.name);
                // Deleting a value that does not exist counts as done.
                if (status.error == platform::kErrorFileNotFound) status = platform::Status::success();
                break;
        }
        if (status.ok()) return true;
        result = fail(console.err, shown, entry.line, subject + ": " + registryErrorText(status.error));
        return false;
    };
    // Standard input may end anywhere (a pipe whose writer died, say); a file is at least whole.
    const auto unterminated =
        file == "-" && !endKnown ? regfile::UnterminatedLine::Refuse : regfile::UnterminatedLine::Read;
    regfile::RegFileRead read;
    // A failure to open or read has no line to name, so it is reported with only the file's name.
    if (std::string error; !readRegInput(file, console.in, apply, unterminated, read, error)) {
        console.err << "qmreg: " << shown << ": " << error << '\n';
        return 1;
    }
    if (read.error) {
        // The error sits on the unterminated last line of standard input that was refused, so the
        // message adds how /f takes that line.
        const bool cut = unterminated == regfile::UnterminatedLine::Refuse && read.error->line == read.unterminatedLine;
        return fail(console.err, shown, read.error->line, read.error->message + (cut ? kEndKnownHint : ""));
    }
    // Only after an import that succeeded, and the warning leaves the exit code at 0.
    if (result == 0 && read.unterminatedLine != 0 && !endKnown)
        console.err << "qmreg: " << shown << ':' << read.unterminatedLine << ": " << kMayBeCut << '\n';
    return result;
}

}  // namespace qmreg
