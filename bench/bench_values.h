// The values the whole-process benchmark imports: N values spread evenly over K keys, the four
// types in turn. Like a real export, the keys have names of their own while the value names
// repeat from key to key. The file generator and the SQLite floor program both take them from
// here, so that every contender writes exactly the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace bench {

enum class ValueType { Integer, String, Boolean, Binary };

struct BenchValue {
    size_t key;
    std::string keyName;  // as decoded: "Group 00042"
    std::string name;     // as decoded: "Value 017"
    ValueType type;
    int32_t number;     // integers and booleans
    std::string text;   // strings, as decoded (blanks where the file has underscores)
    std::string bytes;  // binary values
};

inline constexpr size_t kBinarySize = 16;

// Calls visit(value) for each of the N values in file order: key by key, K keys.
template <class Visit>
void forEachValue(size_t count, size_t keys, Visit&& visit) {
    if (keys == 0) keys = 1;
    const size_t perKey = (count + keys - 1) / keys;
    char buffer[64];
    BenchValue value;
    for (size_t i = 0; i < count; ++i) {
        value.key = i / perKey;
        std::snprintf(buffer, sizeof buffer, "Group %05zu", value.key);
        value.keyName = buffer;
        std::snprintf(buffer, sizeof buffer, "Value %03zu", i % perKey);
        value.name = buffer;
        value.type = static_cast<ValueType>(i % 4);
        value.number = static_cast<int32_t>((i * 7919u) % 1000003u);
        if (value.type == ValueType::Boolean) value.number = (i / 4) % 2;
        value.text.clear();
        value.bytes.clear();
        if (value.type == ValueType::String) {
            std::snprintf(buffer, sizeof buffer, "C:\\Data\\Notes %zu.qmk", i);
            value.text = buffer;
        }
        if (value.type == ValueType::Binary)
            for (size_t b = 0; b < kBinarySize; ++b) value.bytes += static_cast<char>((i * 31 + b * 17) & 0xFF);
        visit(static_cast<const BenchValue&>(value));
    }
}

inline constexpr char kProductKey[] = "Software\\Velmora Labs\\Quillmark 4";

inline std::string elementName(const std::string& name) {
    std::string result = name;
    for (char& c : result)
        if (c == ' ') c = '_';
    return result;
}

inline std::string hexPairs(const std::string& bytes, const char* separator) {
    std::string result;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(bytes[i]));
        if (i) result += separator;
        result += digits;
    }
    return result;
}

inline std::string regText(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\\' || c == '"') result += '\\';
        result += c;
    }
    return result;
}

// Writes the configuration file and a REGEDIT4 file with the same values (for wine's registry
// editor): integers alternately decimal and hexadecimal, as exports write colours.
inline void writeConfig(size_t count, size_t keys, std::ostream& xml, std::ostream& reg) {
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Quillmark_Preferences>\n"
           "<Quillmark_Preferences>\n  <Quillmark>\n    <PerUserRoam>\n";
    reg << "REGEDIT4\n";
    size_t openKey = SIZE_MAX;
    std::string openElement;
    char number[32];
    forEachValue(count, keys, [&](const BenchValue& value) {
        if (value.key != openKey) {
            if (!openElement.empty()) xml << "      </" << openElement << ">\n";
            openKey = value.key;
            openElement = elementName(value.keyName);
            xml << "      <" << openElement << ">\n";
            reg << "\n[HKEY_CURRENT_USER\\" << kProductKey << "\\$Unknown\\" << value.keyName << "]\n";
        }
        const std::string element = elementName(value.name);
        reg << '"' << value.name << "\"=";
        switch (value.type) {
            case ValueType::Integer:
                if (value.number % 2)
                    std::snprintf(number, sizeof number, "$%08X", static_cast<unsigned>(value.number));
                else
                    std::snprintf(number, sizeof number, "%d", value.number);
                xml << "        <" << element << " type=\"integer\">" << number << "</" << element << ">\n";
                std::snprintf(number, sizeof number, "dword:%08x", static_cast<unsigned>(value.number));
                reg << number << '\n';
                break;
            case ValueType::Boolean:
                xml << "        <" << element << " type=\"boolean\">" << value.number << "</" << element << ">\n";
                std::snprintf(number, sizeof number, "dword:%08x", static_cast<unsigned>(value.number));
                reg << number << '\n';
                break;
            case ValueType::String:
                xml << "        <" << element << " type=\"string\">" << elementName(value.text) << "</" << element
                    << ">\n";
                reg << '"' << regText(value.text) << "\"\n";
                break;
            case ValueType::Binary:
                xml << "        <" << element << " type=\"binary\">" << hexPairs(value.bytes, " ") << "</" << element
                    << ">\n";
                reg << "hex:" << hexPairs(value.bytes, ",") << '\n';
                break;
        }
    });
    if (!openElement.empty()) xml << "      </" << openElement << ">\n";
    xml << "    </PerUserRoam>\n  </Quillmark>\n</Quillmark_Preferences>\n";
    reg << '\n';
}

}  // namespace bench
