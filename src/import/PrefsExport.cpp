// The configuration file written with the import's rules backwards.
#include "import/PrefsExport.h"

#include <algorithm>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "import/ImportRules.h"
#include "platform/ansi_text.h"

namespace reg = platform::registry;

namespace {

// The file's indentation, one level per element.
constexpr char kProductIndent[] = "  ";
// Each level indents two blanks deeper than the one around it: the product element at two, scopes
// at four, keys at six and values at eight.
constexpr char kScopeIndent[] = "    ";
constexpr char kKeyIndent[] = "      ";
constexpr char kValueIndent[] = "        ";

// Tab, line feed and carriage return go out as character references, so the reader's line-end and
// whitespace handling cannot change them. Quotes stay as they are because the result is only ever
// element content.
std::string xmlEscaped(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '\t': result += "&#9;"; break;
            case '\n': result += "&#10;"; break;
            case '\r': result += "&#13;"; break;
            default: result += c;
        }
    }
    return result;
}

bool isXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character XML 1.0 cannot hold at all, not even as a reference.
bool isForbiddenInXml(char c) {
    // The cast keeps bytes of 0x80 and above from turning negative, which would wrongly count ANSI
    // letters as control characters.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The element text for a value's text, or why there is none.
std::optional<std::string> elementText(const std::string& text, std::string& why) {
    // The checks run in this order: characters XML cannot hold, then whether any format text
    // decodes to this one, then whitespace at the ends, and only then the code-page conversion.
    if (std::any_of(text.begin(), text.end(), isForbiddenInXml)) {
        why = "the text holds a control character XML cannot carry";
        return std::nullopt;
    }
    const std::optional<std::string> encoded = encodeText(text);
    if (!encoded) {
        why = "no text of the format decodes to this one (it holds \"_\", or a sequence the decoding replaces)";
        return std::nullopt;
    }
    // Blanks are written as "_", but tabs and line breaks stay themselves, and the Windows reader
    // drops them at either end of a text (and so a text of nothing else) even as references.
    if (!encoded->empty() && (isXmlWhitespace(encoded->front()) || isXmlWhitespace(encoded->back()))) {
        why = "a tab or line break at either end of a text is dropped when the file is read";
        return std::nullopt;
    }
    // Escaping comes after encodeText because encodeText yields the text as the parser hands it
    // on. Escaping makes the parser hand on exactly that. The result is then turned into UTF-8 to
    // match the declaration prefsExportDocument writes.
    const std::optional<std::string> utf8 = platform::ansiToUtf8(xmlEscaped(*encoded));
    if (!utf8) why = "the text holds a character the code page lacks";
    return utf8;
}

// The type attribute and text for a stored value, or why the format cannot carry it.
std::optional<std::pair<const char*, std::string>> valueText(const reg::Value& value, std::string& why) {
    switch (value.type) {
        case reg::kRegDword: {
            // An integer must be exactly four bytes; longer or shorter data is refused rather than
            // cut or padded.
            if (value.data.size() != 4) {
                why = "an integer value of " + std::to_string(value.data.size()) + " bytes";
                return std::nullopt;
            }
            // The pattern is written as a signed decimal because the integer rule rejects decimals
            // beyond the signed range. For example, bytes FF FF FF FF give 4294967295, which is
            // written as "-1" and reads back as the same pattern.
            const auto number = static_cast<uint32_t>(encoding::littleEndianValue(value.data));
            return std::pair{IntegerTypeName, std::to_string(static_cast<int32_t>(number))};
        }
        case reg::kRegSz: {
            // The stored string must end in its null character, which is stripped; a null anywhere
            // earlier is refused.
            if (value.data.empty() || value.data.back() != '\0') {
                why = "a string value without its terminating null character";
                return std::nullopt;
            }
            const std::string text = value.data.substr(0, value.data.size() - 1);
            if (text.find('\0') != std::string::npos) {
                why = "a string value holding a null character";
                return std::nullopt;
            }
            const std::optional<std::string> element = elementText(text, why);
            if (!element) return std::nullopt;
            return std::pair{StringTypeName, *element};
        }
        case reg::kRegBinary:
            // The bound is the import's own MaxBinaryValueSize, so nothing larger is written than
            // the import would accept.
            if (value.data.size() > MaxBinaryValueSize) {
                why = "a binary value of " + std::to_string(value.data.size()) + " bytes, over the limit of " +
                      std::to_string(MaxBinaryValueSize);
                return std::nullopt;
            }
            return std::pair{BinaryTypeName, encoding::hexBytes(value.data, encoding::HexLetters::Upper)};
        // Every other registry type, such as expandable or multi-strings, is refused with its type
        // number in why.
        default:
            why = "registry type " + std::to_string(value.type) + " has no type in the format";
            return std::nullopt;
    }
}

}  // namespace

// Nothing when the name has no encoding or when the encoded name holds a character the code page
// lacks.
std::optional<std::string> valueElementName(const std::string& name) {
    const std::optional<std::string> encoded = encodeName(name);
    if (!encoded) return std::nullopt;
    return platform::ansiToUtf8(*encoded);
}

// The product key itself needs no search: the empty path is cfgAllKeyName.
std::optional<std::string> keyElementName(const std::string& path) {
    if (path.empty()) return std::string(cfgAllKeyName);
    const std::string upper = platform::ansiUpperCase(path);
    // There are two candidates: the section's own spelling, and the text after the first
    // backslash. When there is no backslash, npos + 1 wraps to 0 and the second candidate is the
    // whole path. For example, "$Unknown\Foo" fails as the first candidate (it holds "$UNKNOWN")
    // but passes as "Foo" when no section is called Foo.
    for (const std::string& candidate : {SectionSubkey(path), path.substr(path.find('\\') + 1)}) {
        // Both sides are upper-cased, so a path that differs only in letter case still matches its
        // candidate.
        if (!isImportedKey(candidate) || platform::ansiUpperCase(SectionSubkey(candidate)) != upper) continue;
        const std::optional<std::string> encoded = encodeName(candidate);
        // The round trip guards against an encoded name that decodes to something other than the
        // candidate.
        if (encoded && decodeName(*encoded) == candidate) return platform::ansiToUtf8(*encoded);
    }
    return std::nullopt;
}

std::optional<std::string> valueElement(const std::string& element, const reg::Value& value, std::string& why) {
    const auto text = valueText(value, why);
    if (!text) return std::nullopt;
    // The type attribute is one of the fixed type names, so it needs no escaping; element is
    // inserted exactly as given.
    return "<" + element + " " + TypeAttributeName + "=\"" + text->first + "\">" + text->second + "</" + element + ">";
}

std::string prefsExportDocument(const std::vector<PrefsExportScope>& scopes) {
    std::string document = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ") + PrefsRootName +
                           ">\n<" + PrefsRootName + ">\n" + kProductIndent + "<" + productElementName() + ">\n";
    for (const PrefsExportScope& body : scopes) {
        // A key with no values is still written, as an empty element pair.
        if (body.keys.empty()) continue;
        const std::string scope = scopeElementName(body.scope);
        document += kScopeIndent + ("<" + scope + ">\n");
        for (const PrefsExportKey& key : body.keys) {
            document += kKeyIndent + ("<" + key.element + ">\n");
            // Each value is already a whole element from valueElement and is written as it stands.
            for (const std::string& value : key.values) document += kValueIndent + value + "\n";
            document += kKeyIndent + ("</" + key.element + ">\n");
        }
        document += kScopeIndent + ("</" + scope + ">\n");
    }
    document += kProductIndent + ("</" + productElementName() + ">\n</") + PrefsRootName + ">\n";
    return document;
}
