// Test support for qmprefs.
#include "qmprefs_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "prefs/ConfigCommon.h"
#include "tools/qmprefs/qmprefs.h"

namespace reg = platform::registry;

namespace {

// Two lower-case hex digits per byte, high nibble first: "\x00\xff" gives "00ff", and empty data
// gives "".
std::string hexOf(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

// Adds one line per value of key, then walks each subkey with its path joined by a backslash. A
// failing ASSERT returns from this call only, so the list ends up short and the test is marked
// failed.
void collect(const reg::Key& key, const std::string& hive, const std::string& path, std::vector<std::string>& out) {
    std::vector<std::string> names;
    ASSERT_TRUE(reg::valueNames(key, names).ok());
    for (const std::string& name : names) {
        reg::Value value;
        ASSERT_TRUE(reg::queryValue(key, name, value).ok());
        // The type is written as a decimal number and the data through hexOf.
        out.push_back(hive + "|" + path + "|" + name + "|" + std::to_string(value.type) + "|" + hexOf(value.data));
    }
    std::vector<std::string> subkeys;
    ASSERT_TRUE(reg::subKeyNames(key, subkeys).ok());
    for (const std::string& subkey : subkeys) {
        reg::Key child;
        ASSERT_TRUE(reg::openKey(key, subkey, reg::kKeyRead, child).ok());
        collect(child, hive, path.empty() ? subkey : path + "\\" + subkey, out);
    }
}

}  // namespace

// Runs the tool in-process, collecting both streams as strings along with the exit code.
QmPrefsOutcome runQmPrefs(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    QmPrefsOutcome outcome;
    outcome.exitCode = RunQmPrefs(arguments, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// A hive without the product key adds nothing. Sorting makes the list independent of the order in
// which the registry lists names.
std::vector<std::string> productValues() {
    std::vector<std::string> out;
    for (const auto& [root, hive] :
         {std::pair{reg::Root::CurrentUser, "HKCU"}, std::pair{reg::Root::LocalMachine, "HKLM"}}) {
        reg::Key product;
        if (reg::openKey(reg::Key(root), ProductKey, reg::kKeyRead, product).ok()) collect(product, hive, "", out);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void putValue(reg::Root root, const std::string& subkey, const std::string& name, uint32_t type,
              const std::string& data) {
    reg::Key key;
    // An empty subkey writes to the product key itself.
    const std::string path = subkey.empty() ? std::string(ProductKey) : std::string(ProductKey) + "\\" + subkey;
    ASSERT_TRUE(reg::createKey(reg::Key(root), path, reg::kKeyAllAccess, key).ok()) << path;
    ASSERT_TRUE(reg::setValue(key, name, type, data).ok()) << path << " " << name;
}

std::string dwordData(uint32_t value) {
    std::string bytes(4, '\0');
    // Little-endian: 0x01020304 gives the bytes 04 03 02 01.
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// Adds the terminating NUL, so "" is stored as one zero byte.
std::string stringData(const std::string& text) { return text + '\0'; }

// Unlike kEmptyExport, this puts the body on its own line, with no indentation.
std::string prefsDocument(const std::string& productBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Quillmark_Preferences>\n"
           "<Quillmark_Preferences>\n<Quillmark>\n" +
           productBody + "\n</Quillmark>\n</Quillmark_Preferences>\n";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splits at '\n'. A trailing newline adds no empty last line, and an empty text gives no
    // lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
