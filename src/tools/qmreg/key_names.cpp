// Key names on qmreg's command line: the short and long names of the two roots.
#include <cctype>

#include "regfile/registry_file.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

// Compares ASCII letters without regard to case; texts of different lengths never match.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The short names are known here; the long ones, such as HKEY_LOCAL_MACHINE, come from the
// registry file reader.
std::optional<reg::Root> rootOfName(std::string_view name) {
    if (sameNoCase(name, "HKCU")) return reg::Root::CurrentUser;
    if (sameNoCase(name, "HKLM")) return reg::Root::LocalMachine;
    return regfile::regFileRoot(name);
}

}  // namespace

std::optional<KeyName> parseKeyName(std::string_view text) {
    while (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    const size_t slash = text.find('\\');
    // With no backslash substr(0, npos) keeps the whole text as the root's name.
    const std::optional<reg::Root> root = rootOfName(text.substr(0, slash));
    if (!root) return std::nullopt;
    KeyName key;
    key.root = *root;
    // Everything after the first backslash is kept as it stands.
    if (slash != std::string_view::npos) key.path = std::string(text.substr(slash + 1));
    return key;
}

std::string fullKeyName(const KeyName& key) {
    std::string name(regfile::regFileRootName(key.root));
    return key.path.empty() ? name : name + "\\" + key.path;
}

int unknownRoot(std::ostream& err, const std::string& text) {
    err << "qmreg: " << text << ": the key must start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE (or HKCU, HKLM)\n";
    return kExitFailure;
}

// The key's name is converted to console text before it is printed.
int keyFailure(std::ostream& err, const KeyName& key, const std::string& what) {
    err << "qmreg: " << toConsole(fullKeyName(key)) << ": " << what << '\n';
    return kExitFailure;
}

int keyFailure(std::ostream& err, const KeyName& key, uint32_t registryError) {
    return keyFailure(err, key, registryErrorText(registryError));
}

}  // namespace qmreg
