// qmreg import: the file's entries applied in order, up to its first bad line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/error_codes.h"
#include "platform/registry.h"
#include "platform/registry_file.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace {

// A registry file is text; anything larger is not one we should hold in memory.
constexpr std::streamoff kMaxFileSize = std::streamoff(1) << 30;

int fail(const std::string& file, size_t line, const std::string& message) {
    std::fprintf(stderr, "qmreg: %s:%zu: %s\n", file.c_str(), line, message.c_str());
    return 1;
}

std::string keyName(const reg::RegFileEntry& entry) {
    std::string name(reg::regFileRootName(entry.root));
    return entry.path.empty() ? name : name + "\\" + entry.path;
}

}  // namespace

int importRegFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qmreg: %s: cannot open the file\n", file.c_str());
        return 1;
    }
    // A folder opens like a file on some systems, and has no size worth the name.
    std::error_code folderCheck;
    if (std::filesystem::is_directory(file, folderCheck)) {
        std::fprintf(stderr, "qmreg: %s: cannot read the file: it is a folder\n", file.c_str());
        return 1;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        std::fprintf(stderr, "qmreg: %s: cannot read the file\n", file.c_str());
        return 1;
    }
    if (size > kMaxFileSize) {
        std::fprintf(stderr, "qmreg: %s: too large for a registry file\n", file.c_str());
        return 1;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) {
        std::fprintf(stderr, "qmreg: %s: cannot read the file\n", file.c_str());
        return 1;
    }

    reg::Key current;
    std::string currentName;
    int result = 0;
    const auto error = reg::readRegFile(bytes, [&](const reg::RegFileEntry& entry) {
        platform::Status status;
        std::string subject;
        switch (entry.kind) {
            case reg::RegFileEntry::Kind::Key:
                current.close();
                currentName = keyName(entry);
                subject = currentName;
                status = reg::createKey(reg::Key(entry.root), entry.path, reg::kKeyAllAccess, current);
                break;
            case reg::RegFileEntry::Kind::DeleteKey:
                subject = keyName(entry);
                status = entry.path.empty() ? platform::Status::failure(platform::kErrorAccessDenied)
                                            : reg::deleteKeyTree(reg::Key(entry.root), entry.path);
                break;
            case reg::RegFileEntry::Kind::Value:
                subject = currentName + (entry.name.empty() ? " (default value)" : " \"" + entry.name + "\"");
                status = reg::setValue(current, entry.name, entry.type, entry.data);
                break;
            case reg::RegFileEntry::Kind::DeleteValue:
                subject = currentName + (entry.name.empty() ? " (default value)" : " \"" + entry.name + "\"");
                status = reg::deleteValue(current, entry.name);
                if (status.error == platform::kErrorFileNotFound) status = platform::Status::success();
                break;
        }
        if (status.ok()) return true;
        result = fail(file, entry.line, subject + ": " + registryErrorText(status.error));
        return false;
    });
    if (error) return fail(file, error->line, error->message);
    return result;
}
