// The configuration import: loading and checking the document, the walk over its product, scope,
// key and value elements, and the import's messages.
#include "import/ImpExpRegXML.h"

#include <array>
#include <exception>
#include <optional>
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

constexpr const char* kRootName = PrefsRootName;
constexpr const char* kTypeAttribute = TypeAttributeName;
constexpr char kCommentName[] = "#comment";

constexpr const char* kTypeInteger = IntegerTypeName;
constexpr const char* kTypeString = StringTypeName;
constexpr const char* kTypeBoolean = BooleanTypeName;
constexpr const char* kTypeBinary = BinaryTypeName;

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
    TPrefsImport(TImportReceiver& Receiver, uint32_t LogicalDrives)
        : Receiver(Receiver), Drives(DriveLetters(LogicalDrives)) {}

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
            Scope = ScopeFromName(ScopeName);
            if (Child.type() == platform::XmlNodeType::Element && !IsScopeElementName(ScopeName))
                Receiver.UnknownScope(ScopeName);
            ImportScopeElement(Child);
        }
    }

    void ImportScopeElement(const XmlNode& ScopeElement) {
        for (XmlNode Child = ScopeElement.firstChild(); Child; Child = Child.nextSibling()) {
            if (!IsTextElement(Child)) {
                KeyName = Child.name();
                ImportKeyElement(Child);
                continue;
            }
            // A value of the product key itself, in a bracket of its own.
            KeyName = cfgAllKeyName;
            Section.clear();
            KeyPath = ProductKeyPath;
            if (Receiver.OpenKey(Scope, ProductKeyPath + "\\")) {
                ImportValueElement(Child);
                Receiver.CloseKey();
            }
        }
    }

    void ImportKeyElement(const XmlNode& Key) {
        if (!Key.hasChildren()) return;
        KeyName = DecodeName(std::string(Key.name()));
        if (!IsImportedKey(KeyName)) {
            Receiver.KeyLeftOut(ScopeName, KeyName);
            return;
        }
        // Every value of the key shares its section, so it is looked up once.
        Section = SectionSubkey(KeyName);
        KeyPath = ProductKeyPath + "\\" + Section;
        if (Receiver.OpenKey(Scope, KeyPath))
            for (XmlNode Child = Key.firstChild(); Child; Child = Child.nextSibling()) ImportValueElement(Child);
        Receiver.CloseKey();
    }

    // Comments and text between value elements carry no type, so they never wrote anything.
    void ImportValueElement(const XmlNode& Element) {
        if (Element.type() != platform::XmlNodeType::Element) return;
        Value.Scope = Scope;
        Value.ScopeElement = ScopeName;
        Value.KeyName = KeyName;
        Value.Section = Section;
        Value.KeyPath = KeyPath;
        Value.Name = DecodeName(std::string(Element.name()));
        Value.TextElement = IsTextElement(Element);
        Value.Text = DecodeText(TextOf(Element));
        const std::optional<std::string_view> Type = Element.attribute(kTypeAttribute);
        Value.Type = Type.value_or("");
        Value.Skip = TSkipReason::None;
        Value.Integer = 0;
        Value.Data.clear();
        Value.BinaryCount = 0;
        Value.Action = TImportAction::Skip;
        if (!Type) {
            Value.Skip = TSkipReason::NoType;
        } else if (*Type == kTypeInteger) {
            Value.Action = TImportAction::WriteInteger;
            Value.Integer = IntegerFromText(Value.Text);
        } else if (*Type == kTypeString) {
            ImportStringValue();
        } else if (*Type == kTypeBoolean) {
            Value.Action = TImportAction::WriteBoolean;
            Value.Integer = IntegerFromText(Value.Text) != 0 ? 1 : 0;
        } else if (*Type == kTypeBinary) {
            ImportBinaryValue();
        } else {
            Value.Skip = TSkipReason::UnknownType;
        }
        Receiver.Value(Value);
    }

    void ImportStringValue() {
        Value.Action = TImportAction::WriteString;
        Value.Data = Value.Text;
        if (PathValueNames.empty() || !IsListedPathValue(PathValueEntry(ProductKeyPath, KeyName, Section, Value.Name)))
            return;
        Value.Data = ExpandPathTokens(Value.Text);
        // A path on a drive this machine lacks is removed rather than left pointing nowhere.
        if (!PathDriveAvailable(Value.Data, Drives)) Value.Action = TImportAction::DeleteValue;
    }

    void ImportBinaryValue() {
        const THexBytes Bytes = HexToBytes(Value.Text, Buffer.data(), Buffer.size());
        Value.BinaryCount = Bytes.Count;
        if (!Bytes.Valid) {
            Value.Skip = TSkipReason::NotHexadecimal;
        } else if (Bytes.Count > Buffer.size()) {
            Value.Skip = TSkipReason::BinaryTooLarge;
        } else {
            Value.Action = TImportAction::WriteBinary;
            Value.Data.assign(reinterpret_cast<const char*>(Buffer.data()), Bytes.Count);
        }
    }

    TImportReceiver& Receiver;
    const std::string Drives;
    std::string ProductKeyPath;
    std::string ScopeName;
    cfgDataScope Scope = cfgPerUserRoam;
    std::string KeyName;
    std::string Section;
    std::string KeyPath;  // where the key's values land, for messages
    TImportValue Value;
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

std::string FailureText(const std::string& Error, const std::string& FileName) {
    return std::string(kErrorHead) + "\r\n" + Error + "\r\n\r\n" + kFileNameLabel + FileName;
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

TImportResult ReadPrefsXML(const std::string& FileName, TImportReceiver& Receiver, uint32_t LogicalDrives) {
    TImportResult Result;
    try {
        TPrefsImport Import(Receiver, LogicalDrives);
        platform::XmlDocument Document;
        if (!Document.load(FileName).ok()) throw std::runtime_error(Document.errorDescription());
        if (!Document.hasDocumentType()) throw std::runtime_error(kNoDocumentType);

        const std::string Owner = ForeignOwner(Document);
        if (!Owner.empty()) {
            const std::string Shown = ReplaceAll(ReplaceAll(Owner, kOwnerSuffix, ""), "_", " ");
            Result.Outcome = TImportOutcome::Refused;
            Result.Message = kBelongsTo + Shown + "\r\n" + kNotCompatibleWith + AppProductName + ".";
            return Result;
        }
        Import.ImportRootChildren(Document.documentElement());
    } catch (const std::exception& Error) {
        Result.Outcome = TImportOutcome::Failed;
        Result.Message = FailureText(Error.what(), FileName);
    }
    return Result;
}

std::string BinaryTooLargeText(const TImportValue& Value) {
    return kBinaryTooLargeHead + Value.Name + kBinaryTooLargeIn + Value.KeyPath + kBinaryTooLargeTail;
}

void ShowImportMessage(const std::string& Text) {
    platform::showMessageBox(Text, platform::application::title(), kImportMessageStyle,
                             platform::BoxOwner::ForegroundWindow);
}

bool TStoreReceiver::OpenKey(cfgDataScope Scope, const std::string& Key) { return Store.OpenPref(Scope, Key, true, false); }

void TStoreReceiver::CloseKey() { Store.ClosePref(); }

void TStoreReceiver::Value(const TImportValue& Value) {
    switch (Value.Action) {
        case TImportAction::WriteInteger: Store.SetPrefInteger(Value.Section, Value.Name, Value.Integer); break;
        case TImportAction::WriteBoolean: Store.SetPrefBooleanProc(Value.Section, Value.Name, Value.Integer != 0); break;
        case TImportAction::WriteString: Store.SetPrefString(Value.Section, Value.Name, Value.Data); break;
        case TImportAction::WriteBinary:
            Store.SetPrefBinaryProc(Value.Section, Value.Name, Value.Data.data(), static_cast<int32_t>(Value.Data.size()));
            break;
        case TImportAction::DeleteValue: Store.DeletePrefValue(Value.Section, Value.Name); break;
        case TImportAction::Skip:
            if (Value.Skip == TSkipReason::BinaryTooLarge) ShowImportMessage(BinaryTooLargeText(Value));
            break;
    }
}

bool ImportPrefsXML(const std::string& FileName) {
    const uint32_t LogicalDrives = platform::logicalDrives();
    const std::string Name = UnquotedFileName(FileName);
    if (!ConfigMgr) {
        ShowImportMessage(FailureText(kNoStore, Name));
        return false;
    }
    TStoreReceiver Store(*ConfigMgr);
    const TImportResult Result = ReadPrefsXML(Name, Store, LogicalDrives);
    if (!Result.Message.empty()) ShowImportMessage(Result.Message);
    return Result.Outcome != TImportOutcome::Failed;
}
