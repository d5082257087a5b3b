// The configuration file's rules for names, texts, values, scopes and subkeys.
#include "import/ImportRules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "encoding/hex_digits.h"
#include "globals/TextRoutines.h"
#include "platform/ansi_text.h"
#include "settings/SectionNames.h"

namespace {

using Replacement = std::pair<const char*, const char*>;

// Order matters: the escapes come before the bare underscore, which would otherwise turn their
// underscores into spaces. "Recent_0x5B_1_0x5D_" decodes to "Recent[1]" and "My_Files" to "My
// Files".
constexpr std::array<Replacement, 4> kNameReplacements = {{
    {"_0x5B_", "["},
    {"_0x5D_", "]"},
    {"_0x24_", "$"},
    {"_", " "},
}};

// The same ordering rule; each row is replaced over the whole text before the next row, so one
// row's output can be matched by a later row.
constexpr std::array<Replacement, 9> kTextReplacements = {{
    {"_0x5B_", "["},
    {"_0x5D_", "]"},
    {"&#34;", "\""},
    {"&pos;", "'"},
    {"&amp;", "&"},
    {"$lt;", "<"},
    {"$gt;", ">"},
    {"&#36;", "$"},
    {"_", " "},
}};

// Every sequence either table replaces begins with one of these.
constexpr char kReplacementStarts[] = "_&$";

// Matched exactly, with case; the parts below match in any case anywhere in the name.
constexpr char kSkippedKeyName[] = "Schedules";
constexpr std::array<const char*, 2> kSkippedKeyParts = {"$TEMP", "$UNKNOWN"};
// Prefix for key names not found in SectionNames.
constexpr char kUnknownSubkey[] = "$Unknown\\";

// The lookup name that stands for every FILE value in a FILES section.
constexpr char kFileValueLookup[] = "file *";
constexpr char kFilesSectionPart[] = "FILES";
constexpr char kFileValuePart[] = "FILE ";

struct ScopeName {
    const char* name;
    cfgDataScope scope;
};
// Names compare exactly, with case, in ScopeFromName, isScopeElementName and scopeElementName.
constexpr std::array<ScopeName, 3> kScopeNames = {{
    {"PerUserRoam", cfgPerUserRoam},
    {"PerUserNonRoam", cfgPerUserNonRoam},
    {"PerMachine", cfgPerMachine},
}};

template <size_t N>
std::string replaceInOrder(const std::string& Text, const std::array<Replacement, N>& Table) {
    // A text with none of the start characters can hold no sequence, so it is returned without a
    // copy.
    if (Text.find_first_of(kReplacementStarts) == std::string::npos) return Text;
    std::string Result = Text;
    // A sequence that does not occur leaves the text as it is; looking first spares the copy. One
    // character for another is replaced in place.
    for (const auto& [Search, With] : Table) {
        if (Result.find(Search) == std::string::npos) continue;
        // In these tables only the underscore row is one character for one.
        if (Search[1] == '\0' && With[1] == '\0')
            std::replace(Result.begin(), Result.end(), Search[0], With[0]);
        else
            Result = ReplaceAll(Result, Search, With);
    }
    return Result;
}

// UpperPart must already be upper case; only Text is converted.
bool containsNoCase(const std::string& Text, const std::string& UpperPart) {
    return platform::ansiUpperCase(Text).find(UpperPart) != std::string::npos;
}

// Only the space counts, unlike isBlank on strings: a tab makes integer text unreadable and counts
// as a non-digit in hex text.
bool isBlank(char c) { return c == ' '; }

// The sequence of a replacement table that decodes to the character, if any.
template <size_t N>
const char* encodedAs(char c, const std::array<Replacement, N>& Table) {
    // The space is left out because callers encode it as an underscore themselves; the first row
    // that gives c wins.
    for (const auto& [Search, With] : Table)
        if (With[0] == c && With[1] == '\0' && c != ' ') return Search;
    return nullptr;
}

// Names stay within what every XML parser takes: ASCII letters and digits, "-", ".", "_" and the
// Latin-1 letters.
bool isNameCharacter(unsigned char c, bool First) {
    // Latin-1 letters run from 0xC0 up, less the two non-letters in that range.
    const bool Letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    if (Letter || c == '_') return true;
    // Digits, "-" and "." may not start a name.
    return !First && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

}  // namespace

std::string decodeName(const std::string& ElementName) { return replaceInOrder(ElementName, kNameReplacements); }

std::string decodeText(const std::string& Text) { return replaceInOrder(Text, kTextReplacements); }

std::optional<int32_t> parseIntegerText(const std::string& Text) {
    size_t i = 0;
    const size_t n = Text.size();
    while (i < n && isBlank(Text[i])) ++i;
    bool Negative = false;
    if (i < n && (Text[i] == '+' || Text[i] == '-')) Negative = Text[i++] == '-';
    bool Hexadecimal = false;
    // Hex is marked by "$", "x" or "0x" after the sign: "-$10" gives -16 and "0X1f" gives 31.
    if (i < n && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
        Hexadecimal = true;
        ++i;
    } else if (i + 1 < n && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        Hexadecimal = true;
        i += 2;
    }
    // Empty text, or a sign or hex marker with no digits after it, is unreadable.
    if (i == n) return std::nullopt;

    uint32_t Magnitude = 0;
    if (Hexadecimal) {
        // More than eight hex digits cannot fit 32 bits; leading zeros count too, so "$000000001"
        // fails.
        if (n - i > 8) return std::nullopt;
        for (; i < n; ++i) {
            const int Digit = encoding::hexDigitValue(Text[i]);
            if (Digit < 0) return std::nullopt;
            Magnitude = (Magnitude << 4) | static_cast<uint32_t>(Digit);
        }
    } else {
        // The negative limit is one larger, so "-2147483648" reads as the lowest int32_t while
        // "2147483648" fails.
        const uint64_t Limit = Negative ? 2147483648u : 2147483647u;
        uint64_t Value = 0;
        for (; i < n; ++i) {
            if (Text[i] < '0' || Text[i] > '9') return std::nullopt;
            Value = Value * 10 + static_cast<uint64_t>(Text[i] - '0');
            // Checked after each digit, so the 64-bit accumulator stops long before it could
            // overflow.
            if (Value > Limit) return std::nullopt;
        }
        Magnitude = static_cast<uint32_t>(Value);
    }
    // The sign applies to the 32-bit pattern: "-$FFFFFFFF" reads as 1.
    return static_cast<int32_t>(Negative ? 0u - Magnitude : Magnitude);
}

// Unreadable text reads as 0.
int32_t integerFromText(const std::string& Text) { return parseIntegerText(Text).value_or(0); }

HexBytes HexToBytes(const std::string& Text, uint8_t* Buffer, size_t BufferSize) {
    size_t Length = 0;
    size_t Digits = 0;
    for (const char c : Text) {
        if (isBlank(c)) continue;
        // Length counts every non-space character and Digits only hex digits; the byte count is
        // half the length.
        ++Length;
        if (encoding::hexDigitValue(c) >= 0) ++Digits;
    }
    HexBytes Result;
    Result.count = Length / 2;
    // Example: "0A 1B" has four characters and four digits, count 2; "0G" has two characters but
    // one digit, so 0 differs from 1 and the text is invalid.
    if (Digits / 2 != Result.count) return Result;
    Result.valid = true;
    // A valid text too large for the buffer returns its count with nothing written.
    if (Result.count > BufferSize) return Result;
    size_t Written = 0;
    int High = -1;
    for (const char c : Text) {
        // Stops after count bytes; non-digit characters are passed over and digits pair up in
        // order, high digit first.
        if (Written == Result.count) break;
        const int Digit = encoding::hexDigitValue(c);
        if (Digit < 0) continue;
        if (High < 0) {
            High = Digit;
        } else {
            Buffer[Written++] = static_cast<uint8_t>(High << 4 | Digit);
            High = -1;
        }
    }
    return Result;
}

cfgDataScope ScopeFromName(const std::string& Name) {
    for (const ScopeName& Row : kScopeNames)
        if (Name == Row.name) return Row.scope;
    // An unknown or empty name falls back to the roaming scope.
    return cfgPerUserRoam;
}

std::string SectionSubkey(const std::string& KeyName) {
    // The product key itself has no subkey.
    if (KeyName == cfgAllKeyName) return {};
    const std::string Upper = platform::ansiUpperCase(KeyName);
    const char* Match = nullptr;
    for (const char* Section : SectionNames)
        if (*Section && platform::ansiUpperCase(Section) == Upper) Match = Section;
    // An unlisted name Foo gives $Unknown\Foo.
    return Match ? std::string(Match) : kUnknownSubkey + KeyName;
}

bool isImportedKey(const std::string& KeyName) {
    if (KeyName == kSkippedKeyName) return false;
    for (const char* Part : kSkippedKeyParts)
        if (containsNoCase(KeyName, Part)) return false;
    return true;
}

// Spaces in the product name become underscores, since element names hold no spaces.
std::string productElementName() { return ReplaceAll(AppProductName, " ", "_"); }

bool isProductElementName(const std::string& ElementName) {
    return platform::ansiUpperCase(ElementName) == platform::ansiUpperCase(productElementName());
}

// Bit 0 is drive a: mask 5 (bits 0 and 2) gives "ac".
std::string DriveLetters(uint32_t LogicalDrives) {
    std::string Letters;
    for (int Drive = 0; Drive < 26; ++Drive)
        if (LogicalDrives & (1u << Drive)) Letters += static_cast<char>('a' + Drive);
    return Letters;
}

std::string pathValueEntry(const std::string& ProductKeyPath, const std::string& KeyName, const std::string& Section,
                           const std::string& ValueName) {
    // In any case, a value named with "FILE " in a section containing "FILES" is looked up as file
    // *: key Recent, section Recent Files, value File 3 gives ProductKeyPath\Recent:file *.
    const bool FileInFiles = containsNoCase(Section, kFilesSectionPart) && containsNoCase(ValueName, kFileValuePart);
    return ProductKeyPath + "\\" + KeyName + ":" + (FileInFiles ? kFileValueLookup : ValueName);
}

bool pathDriveAvailable(const std::string& Path, const std::string& Letters) {
    const size_t Colon = Path.find(':');
    // A path without a colon, or with one at the start, names no drive and is kept.
    if (Colon == std::string::npos || Colon == 0) return true;
    // The drive is the path's first character, with A to Z folded to lower case to match
    // DriveLetters.
    const char Drive = Path[0] >= 'A' && Path[0] <= 'Z' ? static_cast<char>(Path[0] - 'A' + 'a') : Path[0];
    return Letters.find(Drive) != std::string::npos;
}

bool isScopeElementName(const std::string& Name) {
    for (const ScopeName& Row : kScopeNames)
        if (Name == Row.name) return true;
    return false;
}

std::string scopeElementName(cfgDataScope Scope) {
    for (const ScopeName& Row : kScopeNames)
        if (Scope == Row.scope) return Row.name;
    // A scope with no row is named after the first row, PerUserRoam.
    return kScopeNames[0].name;
}

std::optional<std::string> encodeName(const std::string& Name) {
    // Names beginning with XML in any case are reserved in XML, so they are refused.
    if (Name.empty() || platform::ansiUpperCase(Name.substr(0, 3)) == "XML") return std::nullopt;
    std::string Encoded;
    for (const char c : Name) {
        if (c == ' ') {
            Encoded += '_';
            continue;
        }
        if (const char* With = encodedAs(c, kNameReplacements)) {
            Encoded += With;
            continue;
        }
        // The name-start test applies only while nothing has been written yet.
        if (!isNameCharacter(static_cast<unsigned char>(c), Encoded.empty())) return std::nullopt;
        Encoded += c;
    }
    // The round trip refuses what decoding would change: the literal underscore in "a_b" decodes
    // to a space, so "a_b" is refused.
    if (decodeName(Encoded) != Name) return std::nullopt;
    return Encoded;
}

std::optional<std::string> encodeText(const std::string& Text) {
    std::string Encoded;
    for (const char c : Text) {
        if (c == ' ') {
            Encoded += '_';
            continue;
        }
        if (const char* With = encodedAs(c, kTextReplacements)) {
            Encoded += With;
            continue;
        }
        // Characters with no table row are kept as they are, any byte included.
        Encoded += c;
    }
    // Example: "a_b" keeps its underscore but decodes to "a b", so it is refused.
    if (decodeText(Encoded) != Text) return std::nullopt;
    return Encoded;
}
