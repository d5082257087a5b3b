// qmprefs export: the preferences below the product key as a configuration file, written with the
// import's own rules backwards, so that the file reads back to the very values it came from.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "import/ImportRules.h"
#include "platform/ansi_text.h"
#include "platform/error_codes.h"
#include "platform/registry.h"
#include "settings/GroupScopes.h"
#include "tools/qmprefs/qmprefs.h"
#include "tools/qmprefs/report.h"

namespace reg = platform::registry;

namespace {

// The file's indentation, one level per element.
constexpr char kProductIndent[] = "  ";
constexpr char kScopeIndent[] = "    ";
constexpr char kKeyIndent[] = "      ";
constexpr char kValueIndent[] = "        ";

struct TExportKey {
    std::string element;  // the key element's name
    std::vector<std::string> values;
};

struct TScopeBody {
    cfgDataScope scope;
    std::vector<TExportKey> keys;
};

// Where the file cannot carry something: the reason, and where it is.
class TLosses {
public:
    explicit TLosses(std::ostream& Err) : err_(Err) {}
    void Add(const std::string& Hive, const std::string& Key, const std::string& Name, const std::string& Reason) {
        err_ << "qmprefs: left out " << Hive << '\\' << utf8Of(Key) << " \"" << utf8Of(Name) << "\": " << Reason
             << '\n';
    }

private:
    std::ostream& err_;
};

std::string xmlEscaped(const std::string& Text) {
    std::string Result;
    for (const char c : Text) {
        switch (c) {
            case '&': Result += "&amp;"; break;
            case '<': Result += "&lt;"; break;
            case '>': Result += "&gt;"; break;
            case '\t': Result += "&#9;"; break;
            case '\n': Result += "&#10;"; break;
            case '\r': Result += "&#13;"; break;
            default: Result += c;
        }
    }
    return Result;
}

bool isXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character XML 1.0 cannot hold at all, not even as a reference.
bool isForbiddenInXml(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The element text for a value's text, or why there is none.
std::optional<std::string> elementText(const std::string& Text, std::string& Why) {
    if (std::any_of(Text.begin(), Text.end(), isForbiddenInXml)) {
        Why = "the text holds a control character XML cannot carry";
        return std::nullopt;
    }
    const std::optional<std::string> Encoded = encodeText(Text);
    if (!Encoded) {
        Why = "no text of the format decodes to this one (it holds \"_\", or a sequence the decoding replaces)";
        return std::nullopt;
    }
    // Blanks are written as "_", but tabs and line breaks stay themselves, and the Windows reader
    // drops them at either end of a text (and so a text of nothing else) even as references.
    if (!Encoded->empty() && (isXmlWhitespace(Encoded->front()) || isXmlWhitespace(Encoded->back()))) {
        Why = "a tab or line break at either end of a text is dropped when the file is read";
        return std::nullopt;
    }
    const std::optional<std::string> Utf8 = platform::ansiToUtf8(xmlEscaped(*Encoded));
    if (!Utf8) Why = "the text holds a character the code page lacks";
    return Utf8;
}

std::string hexOf(const std::string& Bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string Hex;
    Hex.reserve(Bytes.size() * 2);
    for (const char c : Bytes) {
        Hex += kDigits[static_cast<unsigned char>(c) >> 4];
        Hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return Hex;
}

// The type attribute and text for a stored value, or why the format cannot carry it.
std::optional<std::pair<const char*, std::string>> valueText(const reg::Value& Value, std::string& Why) {
    switch (Value.type) {
        case reg::kRegDword: {
            if (Value.data.size() != 4) {
                Why = "an integer value of " + std::to_string(Value.data.size()) + " bytes";
                return std::nullopt;
            }
            uint32_t Number = 0;
            for (size_t i = 4; i-- > 0;) Number = Number << 8 | static_cast<unsigned char>(Value.data[i]);
            return std::pair{IntegerTypeName, std::to_string(static_cast<int32_t>(Number))};
        }
        case reg::kRegSz: {
            if (Value.data.empty() || Value.data.back() != '\0') {
                Why = "a string value without its terminating null character";
                return std::nullopt;
            }
            const std::string Text = Value.data.substr(0, Value.data.size() - 1);
            if (Text.find('\0') != std::string::npos) {
                Why = "a string value holding a null character";
                return std::nullopt;
            }
            const std::optional<std::string> Element = elementText(Text, Why);
            if (!Element) return std::nullopt;
            return std::pair{StringTypeName, *Element};
        }
        case reg::kRegBinary:
            if (Value.data.size() > MaxBinaryValueSize) {
                Why = "a binary value of " + std::to_string(Value.data.size()) + " bytes, over the limit of " +
                      std::to_string(MaxBinaryValueSize);
                return std::nullopt;
            }
            return std::pair{BinaryTypeName, hexOf(Value.data)};
        default:
            Why = "registry type " + std::to_string(Value.type) + " has no type in the format";
            return std::nullopt;
    }
}

std::optional<std::string> elementName(const std::string& Name) {
    const std::optional<std::string> Encoded = encodeName(Name);
    if (!Encoded) return std::nullopt;
    return platform::ansiToUtf8(*Encoded);
}

// The key element that the import reads back as the subkey Path of the product key: the section's
// own spelling, "cfgAll" for the product key itself, and a name no section has for a subkey of
// "$Unknown".
std::optional<std::string> keyElement(const std::string& Path) {
    if (Path.empty()) return std::string(cfgAllKeyName);
    const std::string Upper = platform::ansiUpperCase(Path);
    for (const std::string& Candidate : {SectionSubkey(Path), Path.substr(Path.find('\\') + 1)}) {
        if (!isImportedKey(Candidate) || platform::ansiUpperCase(SectionSubkey(Candidate)) != Upper) continue;
        const std::optional<std::string> Encoded = encodeName(Candidate);
        if (Encoded && decodeName(*Encoded) == Candidate) return platform::ansiToUtf8(*Encoded);
    }
    return std::nullopt;
}

std::vector<std::string> sortedNames(std::vector<std::string> Names) {
    std::sort(Names.begin(), Names.end(), [](const std::string& a, const std::string& b) {
        const std::string A = platform::ansiUpperCase(a), B = platform::ansiUpperCase(b);
        return A != B ? A < B : a < b;
    });
    return Names;
}

class TExporter {
public:
    TExporter(TLosses& Losses, bool& Failed) : losses_(Losses), failed_(Failed) {}

    // Reads the product key of the hive and files every key under the scope it exports to.
    void ReadHive(reg::Root Root, std::vector<TScopeBody>& Bodies) {
        hive_ = Root == reg::Root::LocalMachine ? "HKLM" : "HKCU";
        reg::Key Product;
        const platform::Status Status = reg::openKey(reg::Key(Root), ProductKey, reg::kKeyRead, Product);
        if (!Status.ok()) {
            if (Status.error != platform::kErrorFileNotFound)
                Fail("the product key cannot be read (error " + std::to_string(Status.error) + ")");
            return;
        }
        ReadKey(Root, Product, "", 0, Bodies);
    }

private:
    void Fail(const std::string& Text) {
        failed_ = true;
        losses_.Add(hive_, ProductKey, "", Text);
    }

    void ReadKey(reg::Root Root, const reg::Key& Key, const std::string& Path, size_t Depth,
                 std::vector<TScopeBody>& Bodies) {
        std::vector<std::string> Names;
        if (!reg::valueNames(Key, Names).ok()) {
            failed_ = true;
            losses_.Add(hive_, Path, "", "the key's values cannot be listed");
            return;
        }
        if (!Names.empty()) {
            const std::string Where = Path.empty() ? std::string(ProductKey) : std::string(ProductKey) + "\\" + Path;
            const std::optional<std::string> Element = keyElement(Path);
            TExportKey Exported;
            if (Element) Exported.element = *Element;
            for (const std::string& Name : sortedNames(Names)) {
                if (!Element) {
                    losses_.Add(hive_, Where, Name, "no key element reads back as this key");
                    continue;
                }
                reg::Value Value;
                if (!reg::queryValue(Key, Name, Value).ok()) {
                    failed_ = true;
                    losses_.Add(hive_, Where, Name, "the value cannot be read");
                    continue;
                }
                std::string Why;
                const std::optional<std::string> Tag = elementName(Name);
                if (!Tag) {
                    losses_.Add(hive_, Where, Name, "no element name reads back as this name");
                    continue;
                }
                const auto Text = valueText(Value, Why);
                if (!Text) {
                    losses_.Add(hive_, Where, Name, Why);
                    continue;
                }
                Exported.values.push_back("<" + *Tag + " " + TypeAttributeName + "=\"" + Text->first + "\">" +
                                          Text->second + "</" + *Tag + ">");
            }
            if (!Exported.values.empty()) {
                const cfgDataScope Scope = Root == reg::Root::LocalMachine ? cfgPerMachine : groupScopeOf(Path);
                for (TScopeBody& Body : Bodies)
                    if (Body.scope == Scope) Body.keys.push_back(std::move(Exported));
            }
        }
        if (Depth >= reg::kMaxKeyDepth) return;
        std::vector<std::string> Subkeys;
        if (!reg::subKeyNames(Key, Subkeys).ok()) return;
        for (const std::string& Subkey : Subkeys) {
            reg::Key Child;
            if (!reg::openKey(Key, Subkey, reg::kKeyRead, Child).ok()) continue;
            ReadKey(Root, Child, Path.empty() ? Subkey : Path + "\\" + Subkey, Depth + 1, Bodies);
        }
    }

    TLosses& losses_;
    bool& failed_;
    std::string hive_;
};

}  // namespace

int exportPrefs(TExportScopes Scopes, std::ostream& Out, std::ostream& Err) {
    if (const std::string Unreadable = unreadableHive(); !Unreadable.empty()) {
        Err << messageLines(Unreadable) << '\n';
        return kExitFailed;
    }
    // The user's scopes come first: a user value equal to the machine's lands only while the
    // machine's hive lacks it.
    std::vector<TScopeBody> Bodies = {{cfgPerUserRoam, {}}, {cfgPerUserNonRoam, {}}, {cfgPerMachine, {}}};
    TLosses Losses(Err);
    bool Failed = false;
    TExporter Exporter(Losses, Failed);
    const bool WantsUser = Scopes != TExportScopes::Machine;
    if (WantsUser) Exporter.ReadHive(reg::Root::CurrentUser, Bodies);
    if (Scopes == TExportScopes::Machine || Scopes == TExportScopes::All)
        Exporter.ReadHive(reg::Root::LocalMachine, Bodies);
    if (Failed) return kExitFailed;

    const auto wanted = [Scopes](cfgDataScope Scope) {
        switch (Scopes) {
            case TExportScopes::Roam: return Scope == cfgPerUserRoam;
            case TExportScopes::Local: return Scope == cfgPerUserNonRoam;
            case TExportScopes::Machine: return Scope == cfgPerMachine;
            case TExportScopes::All: return true;
        }
        return false;
    };
    std::string Document = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ") + PrefsRootName +
                           ">\n<" + PrefsRootName + ">\n" + kProductIndent + "<" + productElementName() + ">\n";
    for (const TScopeBody& Body : Bodies) {
        if (Body.keys.empty() || !wanted(Body.scope)) continue;
        const std::string Scope = scopeElementName(Body.scope);
        Document += kScopeIndent + ("<" + Scope + ">\n");
        for (const TExportKey& Key : Body.keys) {
            Document += kKeyIndent + ("<" + Key.element + ">\n");
            for (const std::string& Value : Key.values) Document += kValueIndent + Value + "\n";
            Document += kKeyIndent + ("</" + Key.element + ">\n");
        }
        Document += kScopeIndent + ("</" + Scope + ">\n");
    }
    Document += kProductIndent + ("</" + productElementName() + ">\n</") + PrefsRootName + ">\n";
    Out << Document;
    Out.flush();
    return Out ? kExitSame : kExitFailed;
}
