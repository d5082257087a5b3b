// Value types and data on qmreg's command line and in its query output, in reg's forms.
#include <cctype>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "tools/qmreg/qmreg.h"

namespace reg = platform::registry;

namespace qmreg {

namespace {

// The big-endian DWORD type has no constant among the reg ones used here; dataText reverses its
// four bytes before reading them, and /t cannot set it.
constexpr uint32_t kRegDwordBigEndian = 5;

// One row of kTypeNames. typeName searches every row, while typeOfName considers only the rows
// whose `settable` is true.
struct TypeName {
    uint32_t type;
    const char* name;
    bool settable;  // taken by /t
};

// The unsettable rows (6, 8, 9, 10 and the big-endian DWORD) only name types in query output. A
// type missing from every row is printed by typeName as "0x" and its lowercase hexadecimal digits.
constexpr TypeName kTypeNames[] = {
    {reg::kRegNone, "REG_NONE", true},
    {reg::kRegSz, "REG_SZ", true},
    {reg::kRegExpandSz, "REG_EXPAND_SZ", true},
    {reg::kRegBinary, "REG_BINARY", true},
    {reg::kRegDword, "REG_DWORD", true},
    {kRegDwordBigEndian, "REG_DWORD_BIG_ENDIAN", false},
    {6, "REG_LINK", false},
    {reg::kRegMultiSz, "REG_MULTI_SZ", true},
    {8, "REG_RESOURCE_LIST", false},
    {9, "REG_FULL_RESOURCE_DESCRIPTOR", false},
    {10, "REG_RESOURCE_REQUIREMENTS_LIST", false},
    {reg::kRegQword, "REG_QWORD", true},
};

// reg writes the texts of a list separated by the two characters \0.
constexpr std::string_view kListSeparator = "\\0";

// The text form of REG_DWORD and REG_QWORD data, and of type numbers that kTypeNames does not
// name.
std::string hexNumber(uint64_t number) { return "0x" + encoding::hexNumber(number, encoding::HexLetters::Lower); }

// A decimal number, or a hexadecimal one after "0x", no larger than `largest`.
std::optional<uint64_t> number(std::string_view text, uint64_t largest) {
    unsigned base = 10;
    // The prefix must be followed by at least one character. "0x" alone has size 2, so it is read
    // as decimal, and its 'x' then fails the digit check.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        // Every digit goes through the hexadecimal reader and is then checked against the base, so
        // in decimal text 'a' (10) is refused.
        const int digit = encoding::hexDigitValue(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
        // This refuses before multiplying, because value * base + digit stays within `largest`
        // exactly when value <= (largest - digit) / base. With largest 4294967295, the text
        // 4294967296 reaches its last digit with value 429496729, which is greater than
        // (4294967295 - 6) / 10 = 429496728, so it is refused. The text 4294967295 passes.
        if (value > (largest - static_cast<unsigned>(digit)) / base) return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
    }
    return value;
}

// The registry's form of a number: `size` bytes, the lowest first.
std::string littleEndianBytes(uint64_t value, size_t size) {
    std::string bytes;
    encoding::appendLittleEndian(bytes, value, size);
    return bytes;
}

}  // namespace

std::string typeName(uint32_t type) {
    for (const TypeName& known : kTypeNames)
        if (known.type == type) return known.name;
    return hexNumber(type);
}

std::optional<uint32_t> typeOfName(std::string_view name) {
    std::string upper;
    // The cast to unsigned char keeps std::toupper defined for negative chars. The upper-casing
    // makes "reg_dword" match "REG_DWORD".
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const TypeName& known : kTypeNames)
        if (known.settable && upper == known.name) return known.type;
    return std::nullopt;
}

std::string dataText(uint32_t type, std::string_view data) {
    switch (type) {
        case reg::kRegSz:
        // The text runs up to the first zero. Data without a zero is taken whole, because find
        // returns npos and substr keeps everything.
        case reg::kRegExpandSz: return std::string(data.substr(0, data.find('\0')));
        case reg::kRegMultiSz: {
            std::string text;
            size_t start = 0;
            while (start < data.size()) {
                size_t end = data.find('\0', start);
                // For example, the bytes a, 0, b, 0, 0 give the text a\0b, and the loop stops at
                // the empty text that starts at index 4. Without a final zero, the last text runs
                // to the end of the data.
                if (end == start) break;  // the empty text that ends the list
                if (end == std::string_view::npos) end = data.size();
                if (!text.empty()) text += kListSeparator;
                text += data.substr(start, end - start);
                start = end + 1;
            }
            return text;
        }
        case reg::kRegDword:
            // DWORD, QWORD and big-endian data of any other size falls through to the hexadecimal
            // bytes below.
            if (data.size() == 4) return hexNumber(encoding::littleEndianValue(data));
            break;
        case kRegDwordBigEndian:
            if (data.size() == 4) {
                const std::string reversed(data.rbegin(), data.rend());
                return hexNumber(encoding::littleEndianValue(reversed));
            }
            break;
        case reg::kRegQword:
            if (data.size() == 8) return hexNumber(encoding::littleEndianValue(data));
            break;
        default: break;
    }
    return encoding::hexBytes(data, encoding::HexLetters::Upper);
}

std::optional<std::string> parseData(uint32_t type, std::string_view text, std::string& error) {
    switch (type) {
        case reg::kRegSz:
        // The data of a string carries its terminating zero.
        case reg::kRegExpandSz: return std::string(text) + '\0';
        case reg::kRegMultiSz: {
            std::string data;
            size_t start = 0;
            // The text a\0b becomes a, 0, b, 0, and the final zero is added after the loop. An
            // empty text gives a single zero. A trailing \0 adds nothing, while a leading or
            // doubled \0 is refused.
            while (start < text.size()) {
                size_t end = text.find(kListSeparator, start);
                if (end == std::string_view::npos) end = text.size();
                if (end == start) {
                    error = "a REG_MULTI_SZ list holds no empty text (it would end the list)";
                    return std::nullopt;
                }
                data += std::string(text.substr(start, end - start)) + '\0';
                start = end + kListSeparator.size();
            }
            return data + '\0';
        }
        case reg::kRegDword:
        case reg::kRegQword: {
            const bool dword = type == reg::kRegDword;
            // The largest value the loop accepts is also the overflow bound that number checks.
            const std::optional<uint64_t> value = number(text, dword ? 0xFFFFFFFFu : ~uint64_t(0));
            if (value) return littleEndianBytes(*value, dword ? 4 : 8);
            error = std::string("a ") +
                    (dword ? "REG_DWORD is a number from 0 to 4294967295"
                           : "REG_QWORD is a number from 0 to 18446744073709551615") +
                    ", decimal or hexadecimal after 0x";
            return std::nullopt;
        }
        default: {
            std::string data;
            // The loop stops at the first pair that holds a non-digit. The data counts only if
            // every character was consumed, so "abc" (one byte from three characters) is refused,
            // while empty text gives empty data.
            for (size_t i = 0; i + 1 < text.size() && encoding::hexDigitValue(text[i]) >= 0 &&
                               encoding::hexDigitValue(text[i + 1]) >= 0;
                 i += 2)
                data += static_cast<char>(encoding::hexDigitValue(text[i]) * 16 + encoding::hexDigitValue(text[i + 1]));
            if (data.size() * 2 == text.size()) return data;
            error = typeName(type) + " data is pairs of hexadecimal digits, such as 0a1b2c";
            return std::nullopt;
        }
    }
}

}  // namespace qmreg
