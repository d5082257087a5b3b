// The configuration file's rules for names, texts, values, scopes and subkeys: pure functions of
// their arguments, kept apart from the walk over a document so that each rule is tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "prefs/ConfigCommon.h"

// The document type and root element of a configuration file, and its type attribute's values.
inline constexpr char PrefsRootName[] = "Quillmark_Preferences";
inline constexpr char TypeAttributeName[] = "type";
inline constexpr char IntegerTypeName[] = "integer";
inline constexpr char StringTypeName[] = "string";
inline constexpr char BooleanTypeName[] = "boolean";
inline constexpr char BinaryTypeName[] = "binary";

// The key name that stands for the product key itself.
inline constexpr char cfgAllKeyName[] = "cfgAll";

// A binary value holds at most this many bytes.
inline constexpr size_t MaxBinaryValueSize = 32768;

// An element name as a key or value name: "_0x5B_" is "[", "_0x5D_" is "]", "_0x24_" is "$",
// then every "_" left is a blank.
std::string decodeName(const std::string& ElementName);

// An element's text as the value's text: nine replacements in order ("_0x5B_", "_0x5D_", "&#34;",
// "&pos;", "&amp;", "$lt;", "$gt;", "&#36;", then "_" to a blank); "_0x24_" stays.
std::string decodeText(const std::string& Text);

// The integer rule: leading blanks, an optional sign, then decimal digits within the signed 32-bit
// range, or at most eight hexadecimal digits after "$", "x", "X", "0x" or "0X", taken as a 32-bit
// pattern; nothing may follow. Any other text reads as 0.
int32_t integerFromText(const std::string& Text);
// The same rule, answering nothing for a text that reads as 0 only because the rule rejects it.
std::optional<int32_t> parseIntegerText(const std::string& Text);

// The hexadecimal rule: blanks removed, the byte count is half the remaining length; the text is
// valid when half its number of hexadecimal digits (other characters ignored) is that count. The
// bytes, high nibble first, are written to Buffer only when they fit in BufferSize; Count is the
// byte count either way.
struct HexBytes {
    bool valid = false;
    size_t count = 0;
};
HexBytes HexToBytes(const std::string& Text, uint8_t* Buffer, size_t BufferSize);

// "PerUserRoam", "PerUserNonRoam" and "PerMachine" (exact case) name their scopes; every other
// name is cfgPerUserRoam.
cfgDataScope ScopeFromName(const std::string& Name);

// Whether the name is one of the three scope names (exact case).
bool isScopeElementName(const std::string& Name);

// The scope's element name: the name ScopeFromName reads as that scope.
std::string scopeElementName(cfgDataScope Scope);

// The rules backwards, for writing a configuration file: the element name that decodeName reads
// as Name, and the text that decodeText reads as Text. Both answer nothing when no name or text
// decodes to the given one (a "_" can never be produced, for one), and encodeName also when the
// name would not be a plain XML element name (ASCII and Latin-1 letters, digits, "-", ".", "_",
// beginning with a letter or "_", not beginning with "xml"). encodeText gives the text as the
// parser hands it on, before any XML escaping.
std::optional<std::string> encodeName(const std::string& Name);
std::optional<std::string> encodeText(const std::string& Text);

// The subkey of the product key for a decoded key name: empty for "cfgAll" (exact case), else the
// last section name that equals it without regard to letter case, else "$Unknown\" and the name.
std::string SectionSubkey(const std::string& KeyName);

// False for the key names that are never imported: "Schedules" (exact case), and every name that
// holds "$TEMP" or "$UNKNOWN" in any letter case.
bool isImportedKey(const std::string& KeyName);

// The product element's name: the product name with blanks as "_".
std::string productElementName();

// Whether an element name is the product element's: the product name with blanks as "_", in any
// letter case.
bool isProductElementName(const std::string& ElementName);

// The lower-case letters of the drives in a logical-drive mask (bit 0 is drive A).
std::string DriveLetters(uint32_t LogicalDrives);

// The name a string value is listed under in PathValueNames: the product key path, "\", the key
// name, ":" and the value name, or "file *" for a value whose name holds "file " in a subkey whose
// name holds "files" (both in any letter case).
std::string pathValueEntry(const std::string& ProductKeyPath, const std::string& KeyName, const std::string& Section,
                           const std::string& ValueName);

// Whether an expanded path may be written: true without a drive (no ":" or a ":" first), else
// when the drive's letter is among the drive letters.
bool pathDriveAvailable(const std::string& Path, const std::string& Letters);
