// The configuration import: loading and checking the document, the walk over its product, scope,
// key and value elements, and the import's messages.
#include "import/ImpExpRegXML.h"

#include <array>
#include <exception>
#include <optional>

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

// Read by isListedPathValue for string values; while it stays empty, ImportStringValue returns
// before it builds a lookup entry.
std::vector<std::string> PathValueNames;

namespace {

using platform::XmlNode;

constexpr const char* kRootName = PrefsRootName;
constexpr const char* kTypeAttribute = TypeAttributeName;
// The name the parser gives comment nodes; the root walk compares against it to pass over comments
// between product elements.
constexpr char kCommentName[] = "#comment";

constexpr const char* kTypeInteger = IntegerTypeName;
constexpr const char* kTypeString = StringTypeName;
constexpr const char* kTypeBoolean = BooleanTypeName;
constexpr const char* kTypeBinary = BinaryTypeName;

// Heads every failure message; failureText puts the error and the file name below it.
constexpr char kErrorHead[] = "Could not import the program configuration due to the following error:";
constexpr char kFileNameLabel[] = "Filename: ";
constexpr char kNoDocumentType[] =
    "The file has no document type declaration; a configuration file begins with "
    "<!DOCTYPE Quillmark_Preferences>.";
constexpr char kNoStore[] = "The preferences are not available.";
// The refusal message is built from these two parts around the foreign product's name and
// AppProductName.
constexpr char kBelongsTo[] = "This configuration file belongs to ";
constexpr char kNotCompatibleWith[] = "and is not compatible with ";
constexpr char kOwnerSuffix[] = "_Preferences";
// Three parts around the value name and its key path, joined by binaryTooLargeText.
constexpr char kBinaryTooLargeHead[] = "The binary value \"";
constexpr char kBinaryTooLargeIn[] = "\" in \"";
constexpr char kBinaryTooLargeTail[] = "\" is larger than 32768 bytes and was not imported.";

constexpr uint32_t kImportMessageStyle = platform::kMbOk | platform::kMbIconError | platform::kMbSetForeground;

// An element whose only child is one text node.
bool isTextElement(const XmlNode& Node) {
    // An empty element, one with a second child, or one whose only child is an element is not a
    // text element; non-elements never are.
    if (Node.type() != platform::XmlNodeType::Element) return false;
    const XmlNode Child = Node.firstChild();
    return Child && Child.type() == platform::XmlNodeType::Text && !Child.nextSibling();
}

// Anything but a text element reads as empty text, which makes an integer or boolean value 0.
std::string textOf(const XmlNode& Node) { return isTextElement(Node) ? std::string(Node.firstChild().value()) : ""; }

// Both sides are upper-cased for each comparison, so the match ignores letter case; the list is
// scanned in full for each string value.
bool isListedPathValue(const std::string& Entry) {
    const std::string Upper = platform::ansiUpperCase(Entry);
    for (const std::string& Listed : PathValueNames)
        if (platform::ansiUpperCase(Listed) == Upper) return true;
    return false;
}

// One run of the import: the state its steps share, from the first product element to the end.
class PrefsImport {
public:
    // The drive mask becomes a letter string once per import and is then reused for every path
    // check.
    PrefsImport(ImportReceiver& Receiver, uint32_t LogicalDrives)
        : receiver_(Receiver), drives_(DriveLetters(LogicalDrives)) {}

    // Children that are not product elements are passed over without a report.
    void ImportRootChildren(const XmlNode& Root) {
        for (XmlNode Child = Root.firstChild(); Child; Child = Child.nextSibling()) {
            if (Child.name() == kCommentName || isTextElement(Child)) continue;
            // Matched in any case against the product name with its spaces written as underscores.
            if (!isProductElementName(std::string(Child.name()))) continue;
            // Reset before each product element so one product's path never carries into the next.
            productKeyPath_ = ProductKey;
            ImportProductElement(Child);
        }
    }

private:
    // keyName_ is cleared so a product-key value under this scope does not inherit the previous
    // scope's key name. An unknown scope name is reported, but its children are still imported, in
    // the roaming scope that ScopeFromName falls back to.
    void ImportProductElement(const XmlNode& Product) {
        for (XmlNode Child = Product.firstChild(); Child; Child = Child.nextSibling()) {
            if (isTextElement(Child)) continue;
            keyName_.clear();
            scopeName_ = Child.name();
            scope_ = ScopeFromName(scopeName_);
            if (Child.type() == platform::XmlNodeType::Element && !isScopeElementName(scopeName_))
                receiver_.unknownScope(scopeName_);
            ImportScopeElement(Child);
        }
    }

    void ImportScopeElement(const XmlNode& ScopeElement) {
        for (XmlNode Child = ScopeElement.firstChild(); Child; Child = Child.nextSibling()) {
            if (!isTextElement(Child)) {
                keyName_ = Child.name();
                // Anything but a text element, comments included, is taken as a key element; one
                // without children ends there.
                ImportKeyElement(Child);
                continue;
            }
            // A value of the product key itself, in a bracket of its own.
            keyName_ = cfgAllKeyName;
            // The product key has no section; its values land directly in it.
            section_.clear();
            keyPath_ = productKeyPath_;
            // The key is opened once per value; closeKey follows only a successful open, unlike in
            // ImportKeyElement.
            if (receiver_.openKey(scope_, productKeyPath_ + "\\")) {
                ImportValueElement(Child);
                receiver_.closeKey();
            }
        }
    }

    void ImportKeyElement(const XmlNode& Key) {
        // A key element without children neither opens a key nor reports anything.
        if (!Key.hasChildren()) return;
        keyName_ = decodeName(std::string(Key.name()));
        // The name is decoded before the rules test it, so an encoded name is judged by its
        // decoded form.
        if (!isImportedKey(keyName_)) {
            receiver_.keyLeftOut(scopeName_, keyName_);
            return;
        }
        // Every value of the key shares its section, so it is looked up once.
        section_ = SectionSubkey(keyName_);
        // An unlisted key name Foo lands in ProductKey\$Unknown\Foo.
        keyPath_ = productKeyPath_ + "\\" + section_;
        if (receiver_.openKey(scope_, keyPath_))
            for (XmlNode Child = Key.firstChild(); Child; Child = Child.nextSibling()) ImportValueElement(Child);
        // closeKey follows whether or not the open succeeded, the pairing ImportReceiver promises.
        receiver_.closeKey();
    }

    // Comments and text between value elements carry no type, so they never wrote anything.
    void ImportValueElement(const XmlNode& Element) {
        if (Element.type() != platform::XmlNodeType::Element) return;
        // value_ is reused for every element, so each field is reset here; nothing from the
        // previous value may leak into this one.
        value_.scope = scope_;
        value_.scopeElement = scopeName_;
        value_.keyName = keyName_;
        value_.section = section_;
        value_.keyPath = keyPath_;
        value_.name = decodeName(std::string(Element.name()));
        value_.textElement = isTextElement(Element);
        value_.text = decodeText(textOf(Element));
        const std::optional<std::string_view> Type = Element.attribute(kTypeAttribute);
        // type records an absent attribute as empty text, but skip keeps that case apart as
        // NoType.
        value_.type = Type.value_or("");
        value_.skip = SkipReason::None;
        value_.integer = 0;
        value_.data.clear();
        value_.binaryCount = 0;
        value_.action = ImportAction::Skip;
        if (!Type) {
            value_.skip = SkipReason::NoType;
        } else if (*Type == kTypeInteger) {
            value_.action = ImportAction::WriteInteger;
            // Text that is not a valid integer writes 0 rather than being skipped.
            value_.integer = integerFromText(value_.text);
        } else if (*Type == kTypeString) {
            ImportStringValue();
        } else if (*Type == kTypeBoolean) {
            value_.action = ImportAction::WriteBoolean;
            // Any nonzero integer, negative ones included, becomes 1; unreadable text becomes 0.
            value_.integer = integerFromText(value_.text) != 0 ? 1 : 0;
        } else if (*Type == kTypeBinary) {
            ImportBinaryValue();
        } else {
            value_.skip = SkipReason::UnknownType;
        }
        // Every element reaches the receiver, skipped ones too, so a receiver can report why a
        // value wrote nothing.
        receiver_.value(value_);
    }

    void ImportStringValue() {
        value_.action = ImportAction::WriteString;
        // Without a listed name the string is written exactly as decoded.
        value_.data = value_.text;
        if (PathValueNames.empty() ||
            !isListedPathValue(pathValueEntry(productKeyPath_, keyName_, section_, value_.name)))
            return;
        // Only listed values have their path tokens expanded, and the drive check runs on the
        // expanded path.
        value_.data = ExpandPathTokens(value_.text);
        // A path on a drive this machine lacks is removed rather than left pointing nowhere.
        if (!pathDriveAvailable(value_.data, drives_)) value_.action = ImportAction::DeleteValue;
    }

    void ImportBinaryValue() {
        // HexToBytes reports the full count even when it exceeds the buffer, so binaryCount
        // carries the real size for the too-large message.
        const HexBytes Bytes = HexToBytes(value_.text, buffer_.data(), buffer_.size());
        value_.binaryCount = Bytes.count;
        if (!Bytes.valid) {
            value_.skip = SkipReason::NotHexadecimal;
        } else if (Bytes.count > buffer_.size()) {
            value_.skip = SkipReason::BinaryTooLarge;
        } else {
            value_.action = ImportAction::WriteBinary;
            // Only count bytes of the reused buffer are copied, so leftovers from a larger earlier
            // value never reach data.
            value_.data.assign(reinterpret_cast<const char*>(buffer_.data()), Bytes.count);
        }
    }

    ImportReceiver& receiver_;
    // Lower-case drive letters from DriveLetters, read by pathDriveAvailable.
    const std::string drives_;
    std::string productKeyPath_;
    std::string scopeName_;
    // Roaming until the first scope element sets it.
    cfgDataScope scope_ = cfgPerUserRoam;
    std::string keyName_;
    std::string section_;
    std::string keyPath_;  // where the key's values land, for messages
    ImportValue value_;
    // Decoding target for binary values, reused for the whole import.
    std::array<uint8_t, MaxBinaryValueSize> buffer_{};
};

// The name of the product the document belongs to when it is not ours; empty when it is ours.
// The document type's name wins when both differ.
std::string foreignOwner(const platform::XmlDocument& Document) {
    // Example: a root named Other_Preferences with a matching document type gives
    // Other_Preferences; our root with another document type name gives that type name.
    std::string Owner;
    const std::string_view RootName = Document.documentElement().name();
    if (RootName != kRootName) Owner = RootName;
    if (Document.documentTypeName() != kRootName) Owner = Document.documentTypeName();
    return Owner;
}

std::string failureText(const std::string& Error, const std::string& FileName) {
    // Lines are separated by CR LF, with a blank line before the file name, as the message box
    // shows them.
    return std::string(kErrorHead) + "\r\n" + Error + "\r\n\r\n" + kFileNameLabel + FileName;
}

// Loads, checks and walks the document; a file that cannot be read or is not ours is the result.
ImportResult readDocument(const std::string& FileName, ImportReceiver& Receiver, uint32_t LogicalDrives) {
    platform::XmlDocument Document;
    // A load failure returns before any receiver call, so nothing is written.
    if (!Document.load(FileName).ok())
        return {ImportOutcome::Failed, failureText(Document.errorDescription(), FileName)};
    // The document type is required even when the root element's name is right.
    if (!Document.hasDocumentType()) return {ImportOutcome::Failed, failureText(kNoDocumentType, FileName)};
    if (const std::string Owner = foreignOwner(Document); !Owner.empty()) {
        // The suffix is dropped and the remaining underscores become spaces: My_App_Preferences is
        // shown as My App.
        const std::string Shown = ReplaceAll(ReplaceAll(Owner, kOwnerSuffix, ""), "_", " ");
        return {ImportOutcome::Refused, kBelongsTo + Shown + "\r\n" + kNotCompatibleWith + AppProductName + "."};
    }
    PrefsImport Import(Receiver, LogicalDrives);
    Import.ImportRootChildren(Document.documentElement());
    // An empty result means Imported with no message, so the caller shows nothing.
    return {};
}

}  // namespace

// Example: "a""b" c (opening with a quote) gives a"b; the text after the closing quote is dropped.
std::string unquotedFileName(const std::string& FileName) {
    if (FileName.empty() || FileName.front() != '"') return FileName;
    std::string Result;
    for (size_t i = 1; i < FileName.size(); ++i) {
        if (FileName[i] == '"') {
            // A quote followed by another quote stands for one literal quote; any other quote ends
            // the name.
            if (i + 1 >= FileName.size() || FileName[i + 1] != '"') break;
            ++i;
        }
        Result += FileName[i];
    }
    return Result;
}

ImportResult readPrefsXML(const std::string& FileName, ImportReceiver& Receiver, uint32_t LogicalDrives) {
    // Whatever is raised while the file is loaded or walked (the parser or the tree running out of
    // memory, a receiver's own failure) ends the import where it stands, as a failure of the file.
    try {
        return readDocument(FileName, Receiver, LogicalDrives);
    } catch (const std::exception& Error) {
        // Only std::exception is caught; values the receiver already wrote before the error stay
        // written.
        return {ImportOutcome::Failed, failureText(Error.what(), FileName)};
    }
}

std::string binaryTooLargeText(const ImportValue& Value) {
    // Uses keyPath, not section, so a value of the product key names the product key.
    return kBinaryTooLargeHead + Value.name + kBinaryTooLargeIn + Value.keyPath + kBinaryTooLargeTail;
}

void showImportMessage(const std::string& Text) {
    platform::showMessageBox(Text, platform::application::title(), kImportMessageStyle,
                             platform::BoxOwner::ForegroundWindow);
}

bool StoreReceiver::openKey(cfgDataScope Scope, const std::string& Key) {
    // The store's answer alone decides whether the key's values are handed on.
    return store_.OpenPref(Scope, Key, true, false);
}

void StoreReceiver::closeKey() { store_.ClosePref(); }

void StoreReceiver::value(const ImportValue& Value) {
    switch (Value.action) {
        case ImportAction::WriteInteger: store_.SetPrefInteger(Value.section, Value.name, Value.integer); break;
        case ImportAction::WriteBoolean:
            store_.SetPrefBooleanProc(Value.section, Value.name, Value.integer != 0);
            break;
        case ImportAction::WriteString: store_.SetPrefString(Value.section, Value.name, Value.data); break;
        case ImportAction::WriteBinary:
            // The size never exceeds the import's binary buffer, because larger values are
            // skipped.
            store_.SetPrefBinaryProc(Value.section, Value.name, Value.data.data(),
                                     static_cast<int32_t>(Value.data.size()));
            break;
        case ImportAction::DeleteValue: store_.DeletePrefValue(Value.section, Value.name); break;
        case ImportAction::Skip:
            // Of all skip reasons only the size limit is shown to the user; the others write
            // nothing and show nothing.
            if (Value.skip == SkipReason::BinaryTooLarge) showImportMessage(binaryTooLargeText(Value));
            break;
    }
}

bool ImportPrefsXML(const std::string& FileName) {
    // The drive mask is read once, before the file is loaded.
    const uint32_t LogicalDrives = platform::logicalDrives();
    // The unquoted name is used both to load the file and in every message.
    const std::string Name = unquotedFileName(FileName);
    if (!ConfigMgr) {
        // Without a store the file is not read at all.
        showImportMessage(failureText(kNoStore, Name));
        return false;
    }
    StoreReceiver Store(*ConfigMgr);
    const ImportResult Result = readPrefsXML(Name, Store, LogicalDrives);
    if (!Result.message.empty()) showImportMessage(Result.message);
    // A refused file counts as success; only Failed gives false.
    return Result.outcome != ImportOutcome::Failed;
}
