// The configuration import: loading and checking the document, the walk over its product, scope,
// key and value elements, and the import's messages.
#include "import/ImpExpRegXML.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "globals/PathTokens.h"
#include "globals/TextRoutines.h"
#include "import/ImportRules.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/shell_folders.h"
#include "platform/xml_document.h"
#include "settings/ConfigManager.h"
#include "settings/SectionNames.h"

std::vector<std::string> PathValueNames;

namespace {

using platform::XmlNode;

constexpr char kRootName[] = "Quillmark_Preferences";
constexpr char kTypeAttribute[] = "type";
constexpr char kCommentName[] = "#comment";

constexpr char kTypeInteger[] = "integer";
constexpr char kTypeString[] = "string";
constexpr char kTypeBoolean[] = "boolean";
constexpr char kTypeBinary[] = "binary";

constexpr char kErrorHead[] = "Could not import the program configuration due to the following error:";
constexpr char kFileNameLabel[] = "Filename: ";
constexpr char kNoDocumentType[] =
    "The file has no document type declaration; a configuration file begins with "
    "<!DOCTYPE Quillmark_Preferences>.";
constexpr char kNoStore[] = "The preferences are not available.";
constexpr char kBelongsTo[] = "This configuration file belongs to ";
constexpr char kNotCompatibleWith[] = "and is not compatible with ";
constexpr char kOwnerSuffix[] = "_Preferences";
constexpr char kBinaryTooLargeHead[] = "The binary value \"";
constexpr char kBinaryTooLargeIn[] = "\" in \"";
constexpr char kBinaryTooLargeTail[] = "\" is larger than 32768 bytes and was not imported.";

constexpr uint32_t kImportMessageStyle = platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground;

void showImportMessage(const std::string& Text) {
    platform::showMessageBox(Text, platform::application::title(), kImportMessageStyle,
                             platform::BoxOwner::ForegroundWindow);
}

// An element whose only child is one text node.
bool IsTextElement(const XmlNode& Node) {
    if (Node.type() != platform::XmlNodeType::Element) return false;
    const XmlNode Child = Node.firstChild();
    return Child && Child.type() == platform::XmlNodeType::Text && !Child.nextSibling();
}

std::string TextOf(const XmlNode& Node) { return IsTextElement(Node) ? std::string(Node.firstChild().value()) : ""; }

bool IsListedPathValue(const std::string& Entry) {
    const std::string Upper = platform::ansiUpperCase(Entry);
    for (const std::string& Listed : PathValueNames)
        if (platform::ansiUpperCase(Listed) == Upper) return true;
    return false;
}

// One run of the import: the state its steps share, from the first product element to the end.
class TPrefsImport {
public:
    TPrefsImport(TConfigBase& Store, uint32_t LogicalDrives) : Store(Store), Drives(DriveLetters(LogicalDrives)) {}

    void ImportRootChildren(const XmlNode& Root) {
        for (XmlNode Child = Root.firstChild(); Child; Child = Child.nextSibling()) {
            if (Child.name() == kCommentName || IsTextElement(Child)) continue;
            if (!IsProductElementName(std::string(Child.name()))) continue;
            ProductKeyPath = ProductKey;
            ImportProductElement(Child);
        }
    }

private:
    void ImportProductElement(const XmlNode& Product) {
        for (XmlNode Child = Product.firstChild(); Child; Child = Child.nextSibling()) {
            if (IsTextElement(Child)) continue;
            KeyName.clear();
            ScopeName = Child.name();
            ImportScopeElement(Child);
        }
    }

    void ImportScopeElement(const XmlNode& Scope) {
        for (XmlNode Child = Scope.firstChild(); Child; Child = Child.nextSibling()) {
            if (!IsTextElement(Child)) {
                KeyName = Child.name();
                ImportKeyElement(Child);
                continue;
            }
            // A value of the product key itself, in a bracket of its own.
            KeyName = cfgAllKeyName;
            Section.clear();
            if (Store.OpenPref(ScopeFromName(ScopeName), ProductKeyPath + "\\", true, false)) {
                ImportValueElement(Child);
                Store.ClosePref();
            }
        }
    }

    void ImportKeyElement(const XmlNode& Key) {
        if (!Key.hasChildren()) return;
        KeyName = DecodeName(std::string(Key.name()));
        if (!IsImportedKey(KeyName)) return;
        // Every value of the key shares its section, so it is looked up once.
        Section = SectionSubkey(KeyName);
        if (Store.OpenPref(ScopeFromName(ScopeName), ProductKeyPath + "\\" + Section, true, false))
            for (XmlNode Child = Key.firstChild(); Child; Child = Child.nextSibling()) ImportValueElement(Child);
        Store.ClosePref();
    }

    void ImportValueElement(const XmlNode& Value) {
        const std::string Name = DecodeName(std::string(Value.name()));
        const std::string Text = DecodeText(TextOf(Value));
        const std::string_view Type = Value.attribute(kTypeAttribute).value_or("");
        if (Type == kTypeInteger) {
            Store.SetPrefInteger(Section, Name, IntegerFromText(Text));
        } else if (Type == kTypeString) {
            ImportStringValue(Name, Text);
        } else if (Type == kTypeBoolean) {
            Store.SetPrefBooleanProc(Section, Name, IntegerFromText(Text) != 0);
        } else if (Type == kTypeBinary) {
            ImportBinaryValue(Name, Text);
        }
    }

    void ImportStringValue(const std::string& Name, const std::string& Text) {
        if (PathValueNames.empty() || !IsListedPathValue(PathValueEntry(ProductKeyPath, KeyName, Section, Name))) {
            Store.SetPrefString(Section, Name, Text);
            return;
        }
        const std::string Path = ExpandPathTokens(Text);
        // A path on a drive this machine lacks is removed rather than left pointing nowhere.
        if (PathDriveAvailable(Path, Drives))
            Store.SetPrefString(Section, Name, Path);
        else
            Store.DeletePrefValue(Section, Name);
    }

    void ImportBinaryValue(const std::string& Name, const std::string& Text) {
        const THexBytes Bytes = HexToBytes(Text, Buffer.data(), Buffer.size());
        if (!Bytes.Valid) return;
        if (Bytes.Count > Buffer.size()) {
            const std::string Where = Section.empty() ? ProductKeyPath : ProductKeyPath + "\\" + Section;
            showImportMessage(kBinaryTooLargeHead + Name + kBinaryTooLargeIn + Where + kBinaryTooLargeTail);
            return;
        }
        Store.SetPrefBinaryProc(Section, Name, Buffer.data(), static_cast<int32_t>(Bytes.Count));
    }

    TConfigBase& Store;
    const std::string Drives;
    std::string ProductKeyPath;
    std::string ScopeName;
    std::string KeyName;
    std::string Section;
    std::array<uint8_t, MaxBinaryValueSize> Buffer{};
};

// The name of the product the document belongs to when it is not ours; empty when it is ours.
// The document type's name wins when both differ.
std::string ForeignOwner(const platform::XmlDocument& Document) {
    std::string Owner;
    const std::string_view RootName = Document.documentElement().name();
    if (RootName != kRootName) Owner = RootName;
    if (Document.documentTypeName() != kRootName) Owner = Document.documentTypeName();
    return Owner;
}

}  // namespace

std::string UnquotedFileName(const std::string& FileName) {
    if (FileName.empty() || FileName.front() != '"') return FileName;
    std::string Result;
    for (size_t i = 1; i < FileName.size(); ++i) {
        if (FileName[i] == '"') {
            if (i + 1 >= FileName.size() || FileName[i + 1] != '"') break;
            ++i;
        }
        Result += FileName[i];
    }
    return Result;
}

bool ImportPrefsXML(const std::string& FileName) {
    const uint32_t LogicalDrives = platform::logicalDrives();
    const std::string Name = UnquotedFileName(FileName);
    try {
        if (!ConfigMgr) throw std::runtime_error(kNoStore);
        TPrefsImport Import(*ConfigMgr, LogicalDrives);
        platform::XmlDocument Document;
        if (!Document.load(Name).ok()) throw std::runtime_error(Document.errorDescription());
        if (!Document.hasDocumentType()) throw std::runtime_error(kNoDocumentType);

        const std::string Owner = ForeignOwner(Document);
        if (!Owner.empty()) {
            const std::string Shown = ReplaceAll(ReplaceAll(Owner, kOwnerSuffix, ""), "_", " ");
            showImportMessage(kBelongsTo + Shown + "\r\n" + kNotCompatibleWith + AppProductName + ".");
            return true;
        }
        Import.ImportRootChildren(Document.documentElement());
        return true;
    } catch (const std::exception& Error) {
        showImportMessage(std::string(kErrorHead) + "\r\n" + Error.what() + "\r\n\r\n" + kFileNameLabel + Name);
        return false;
    }
}
