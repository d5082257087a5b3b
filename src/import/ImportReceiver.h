// What the configuration import makes of one value element, and the receiver the walk hands it
// to: the store writes it, a comparer weighs it against the registry, a recorder reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "prefs/ConfigCommon.h"

// What the rules make of a value element.
enum class ImportAction : uint8_t { WriteInteger, WriteBoolean, WriteString, WriteBinary, DeleteValue, Skip };

// Why a value element writes nothing.
enum class SkipReason : uint8_t { None, NoType, UnknownType, NotHexadecimal, BinaryTooLarge };

struct ImportValue {
    cfgDataScope scope = cfgPerUserRoam;
    std::string scopeElement;  // the scope element's name as the file has it
    std::string keyName;       // the decoded key name; cfgAllKeyName for the product key itself
    std::string section;       // the subkey below the product key; empty for the product key
    std::string keyPath;       // the key path the value lands in (messages and reports)
    std::string name;          // the decoded value name
    std::string type;          // the type attribute as written; empty without one
    bool textElement = false;  // whether the element held exactly one text node
    std::string text;          // the decoded text
    ImportAction action = ImportAction::Skip;
    SkipReason skip = SkipReason::None;
    int32_t integer = 0;     // the integer, or 0 and 1 for a boolean
    std::string data;        // the string as written, or the binary value's bytes
    size_t binaryCount = 0;  // the byte count the text gives, also for one too large to import
};

class ImportReceiver {
public:
    virtual ~ImportReceiver() = default;
    // Opens Key in the scope before the values of a key element (or a value of the product key);
    // the values follow only when it answers true. CloseKey follows every OpenKey of a key
    // element, opened or not, and every OpenKey of a product-key value that answered true.
    virtual bool openKey(cfgDataScope Scope, const std::string& Key) = 0;
    virtual void closeKey() = 0;
    virtual void value(const ImportValue& Value) = 0;
    // A key element the rules leave out as a whole (its name is never imported).
    virtual void keyLeftOut(const std::string& ScopeElement, const std::string& KeyName) {
        (void)ScopeElement;
        (void)KeyName;
    }
    // A scope element whose name the rules do not know; its values land in the roaming scope.
    virtual void unknownScope(const std::string& ScopeElement) { (void)ScopeElement; }
};

// The store as a receiver: every value becomes the store's typed write, in document order, and a
// binary value over the size limit is reported in the import's message box.
class StoreReceiver : public ImportReceiver {
public:
    explicit StoreReceiver(TConfigBase& Store) : store_(Store) {}
    bool openKey(cfgDataScope Scope, const std::string& Key) override;
    void closeKey() override;
    void value(const ImportValue& Value) override;

private:
    TConfigBase& store_;
};
