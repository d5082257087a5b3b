// qmprefs' comparer: the store's layering rules, answered from reads alone.
#include "tools/qmprefs/comparer.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "encoding/hex_digits.h"
#include "encoding/little_endian.h"
#include "import/ImportRules.h"
#include "platform/error_codes.h"
#include "prefs/ConfigCommon.h"
#include "prefs/RegistryRules.h"

namespace reg = platform::registry;

namespace {

// Labels for Assessment.hive naming which layer a verdict concerns.
constexpr char kUserHive[] = "HKCU";
constexpr char kMachineHive[] = "HKLM";

// Drops every trailing backslash: "A\B\\" becomes "A\B".
std::string withoutTrailingBackslash(std::string Key) {
    while (!Key.empty() && Key.back() == '\\') Key.pop_back();
    return Key;
}

// Whether the user may write below Key in the machine's hive, found without writing: the key, or
// its nearest existing parent, opened with the rights a write needs.
bool machineWritable(const std::string& Key) {
    // Walks up from Key: for "A\B\C", a missing C tries "A\B", then "A", then the hive root. An
    // error other than not-found, or not-found at the root, answers false.
    const reg::Key Root(reg::Root::LocalMachine);
    std::string Path = Key;
    for (;;) {
        reg::Key opened;
        const platform::Status Status =
            reg::openKey(Root, Path, reg::kKeySetValue | reg::kKeyCreateSubKey | reg::kKeyQueryValue, opened);
        if (Status.ok()) return true;
        if (Status.error != platform::kErrorFileNotFound || Path.empty()) return false;
        const size_t Slash = Path.find_last_of('\\');
        Path = Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
    }
}

std::optional<reg::Value> valueIn(const reg::Key& Key, const std::string& Name) {
    // A closed key or a failed query both read as no value, so an absent layer looks like an
    // absent value.
    if (!Key.isOpen()) return std::nullopt;
    reg::Value Found;
    if (!reg::queryValue(Key, Name, Found).ok()) return std::nullopt;
    return Found;
}

// The store's typed write for a value the rules write.
PrefWrite prefWriteOf(const ImportValue& Value) {
    switch (Value.action) {
        // Booleans are stored as 0 or 1, so an integer of 5 is written as 1.
        case ImportAction::WriteBoolean: return {PrefWriteKind::boolean, Value.integer != 0 ? 1 : 0, {}};
        case ImportAction::WriteString: return {PrefWriteKind::string, 0, Value.data};
        case ImportAction::WriteBinary: return {PrefWriteKind::binary, 0, Value.data};
        // Reached for WriteInteger; assess and storedForm call this function only for write
        // actions.
        default: return {PrefWriteKind::integer, Value.integer, {}};
    }
}

// The verdict for a value whose hive holds Current now.
void compare(Assessment& Result, std::optional<reg::Value>&& Current) {
    // Same needs equal type and equal bytes; the same number stored as a string is a Change.
    Result.oldValue = std::move(Current);
    if (!Result.oldValue)
        Result.verdict = Verdict::Create;
    else
        Result.verdict = Result.oldValue->type == Result.newValue.type && Result.oldValue->data == Result.newValue.data
                             ? Verdict::Same
                             : Verdict::Change;
}

}  // namespace

bool PrefsComparer::openKey(cfgDataScope Scope, const std::string& Key) {
    const std::string Path = withoutTrailingBackslash(Key);
    // Both layers and the error are reset for every key, so nothing read for one key carries over
    // to the next.
    user_.close();
    machine_.close();
    error_.clear();
    const bool WantsMachine = wantsMachineStorage(Scope, store_.UseMachineSettings);
    // Machine mode needs both a scope that wants machine storage and a writable machine key;
    // wanting it without access sets fallBack_, which the receiver reports as a warning.
    machineMode_ = WantsMachine && machineWritable(Path);
    fallBack_ = WantsMachine && !machineMode_;
    // A per-machine key retries the machine's product key even after an earlier open found it
    // missing; other scopes skip the machine read while it is marked missing.
    if (Scope == cfgPerMachine) machineProductMissing_ = false;
    for (const auto& [Root, Slot] :
         {std::pair{reg::Root::LocalMachine, &machine_}, std::pair{reg::Root::CurrentUser, &user_}}) {
        // The machine layer is opened first; machine mode reads only it and never opens the user's
        // key.
        if (Root == reg::Root::CurrentUser && machineMode_) break;
        if (Root == reg::Root::LocalMachine && machineProductMissing_) continue;
        const platform::Status Status = openForReading(Root, Path, *Slot);
        // Only errors that make the hive unusable end the key; a missing key simply leaves its
        // slot closed.
        if (!Status.ok() && hiveUnusable(Status.error)) {
            error_ = hiveUnreadableText(Root, Status.error);
            return false;
        }
    }
    return true;
}

platform::Status PrefsComparer::openForReading(reg::Root Root, const std::string& Path, reg::Key& Result) {
    const std::string Head = std::string(ProductKey) + "\\";
    // Paths outside the product key are opened straight from the hive root.
    if (Path.compare(0, Head.size(), Head) != 0) return reg::openKey(reg::Key(Root), Path, reg::kKeyRead, Result);
    reg::Key& Product = Root == reg::Root::LocalMachine ? productMachine_ : productUser_;
    // A cached product handle that reports its key deleted is closed and reopened once; if that
    // also fails, the full path is opened from the root.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        if (!Product.isOpen()) {
            const platform::Status Status = reg::openKey(reg::Key(Root), ProductKey, reg::kKeyRead, Product);
            // Set on every open of the machine's product key, so a later success clears the mark.
            if (Root == reg::Root::LocalMachine) machineProductMissing_ = Status.error == platform::kErrorFileNotFound;
            if (!Status.ok()) return Status;
        }
        const platform::Status Status = reg::openKey(Product, Path.substr(Head.size()), reg::kKeyRead, Result);
        // The product key may have been deleted (and made again) since it was opened.
        if (Status.error != platform::kErrorKeyDeleted) return Status;
        Product.close();
    }
    return reg::openKey(reg::Key(Root), Path, reg::kKeyRead, Result);
}

Assessment PrefsComparer::assess(const ImportValue& Value) const {
    Assessment Result;
    // The hive defaults to the one the store writes; it changes only where the machine layer
    // already answers.
    Result.hive = machineMode_ ? kMachineHive : kUserHive;
    if (Value.action == ImportAction::Skip) {
        Result.verdict = Verdict::Skip;
        Result.reason = skipReasonText(Value);
        return Result;
    }
    // The store writes and deletes in one layer: the machine's in machine mode, else the user's.
    std::optional<reg::Value> Mine = valueIn(machineMode_ ? machine_ : user_, Value.name);
    if (Value.action == ImportAction::DeleteValue) {
        // Only the written layer counts: a value present only in the other layer gives Same.
        Result.verdict = Mine ? Verdict::Delete : Verdict::Same;
        Result.oldValue = std::move(Mine);
        return Result;
    }
    const PrefWrite Write = prefWriteOf(Value);
    Result.newValue = storedForm(Write);
    if (machineMode_) {
        compare(Result, std::move(Mine));
        return Result;
    }
    std::optional<reg::Value> Theirs;
    try {
        // The rules decide whether the user layer takes the write; the lambdas read the machine
        // value and the user's presence only if the rules ask, so Theirs may remain empty.
        const bool UserTakes = userLayerTakes(
            Value.name, Write, store_.ForceUserStrings,
            [&] {
                Theirs = valueIn(machine_, Value.name);
                return Theirs;
            },
            [&] { return Mine.has_value(); });
        if (UserTakes) {
            compare(Result, std::move(Mine));
            return Result;
        }
        // Where the machine's layer already holds this very value, the user's layer takes nothing.
        Result.verdict = Verdict::Same;
        Result.hive = kMachineHive;
        Result.oldValue = std::move(Theirs);
    } catch (const std::exception& Failure) {
        Result.verdict = Verdict::Fail;
        Result.reason = Failure.what();
        // A failure inside the rules or a read becomes a Fail verdict carrying the exception's
        // text.
        Result.oldValue = std::move(Theirs);
    }
    return Result;
}

reg::Value storedForm(const ImportValue& Value) {
    switch (Value.action) {
        case ImportAction::WriteInteger:
        case ImportAction::WriteBoolean:
        case ImportAction::WriteString:
        // Skip and DeleteValue have no stored form and give an empty value.
        case ImportAction::WriteBinary: return storedForm(prefWriteOf(Value));
        default: return {};
    }
}

std::string typeName(uint32_t Type) {
    switch (Type) {
        case reg::kRegDword: return "integer";
        case reg::kRegSz: return "string";
        case reg::kRegBinary: return "binary";
        // Types other than the three named ones are shown by number.
        default: return "type " + std::to_string(Type);
    }
}

std::string displayValue(const reg::Value& Value, size_t ShownBytes) {
    std::string Text;
    appendDisplayValue(Text, Value, ShownBytes);
    return Text;
}

void appendDisplayValue(std::string& Text, const reg::Value& Value, size_t ShownBytes) {
    // A DWORD of exactly four bytes is shown signed: bytes FF FF FF FF print as -1. Sixteen
    // characters fit "-2147483648".
    if (Value.type == reg::kRegDword && Value.data.size() == 4) {
        const auto Number = static_cast<uint32_t>(encoding::littleEndianValue(Value.data));
        char Digits[16];
        const std::to_chars_result End = std::to_chars(Digits, Digits + sizeof Digits, static_cast<int32_t>(Number));
        Text.append(Digits, End.ptr);
        return;
    }
    if (Value.type == reg::kRegSz || Value.type == reg::kRegExpandSz) {
        Text += '"';
        // Cut at the first NUL; with none, find returns npos and the whole text is appended.
        Text.append(Value.data, 0, Value.data.find('\0'));
        Text += '"';
        return;
    }
    // ShownBytes 0 shows everything. With 20 bytes and ShownBytes 8, eight bytes print in hex,
    // then "... (20 bytes)".
    const size_t Shown = ShownBytes == 0 ? Value.data.size() : std::min(ShownBytes, Value.data.size());
    if (Shown == 0) {
        Text += "(empty)";
        return;
    }
    encoding::appendHexBytes(Text, std::string_view(Value.data).substr(0, Shown), encoding::HexLetters::Upper);
    if (Shown < Value.data.size()) {
        Text += "... (";
        Text += std::to_string(Value.data.size());
        Text += " bytes)";
    }
}

std::string skipReasonText(const ImportValue& Value) {
    switch (Value.skip) {
        case SkipReason::NoType: return "the element has no type attribute";
        case SkipReason::UnknownType: return "unknown type \"" + Value.type + "\"";
        case SkipReason::NotHexadecimal: return "the binary text is not hexadecimal";
        case SkipReason::BinaryTooLarge:
            return "binary value of " + std::to_string(Value.binaryCount) + " bytes is over the limit of " +
                   std::to_string(MaxBinaryValueSize) + " bytes";
        case SkipReason::None: break;
    }
    // SkipReason::None gives empty text.
    return {};
}

std::string hiveUnreadableText(reg::Root Root, uint32_t Error) {
    const std::string Location = reg::hiveLocation(Root);
    // Where the hive has no file location, the root's standard name is used instead.
    const std::string Named = Location.empty()
                                  ? (Root == reg::Root::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER")
                                  : "\"" + Location + "\"";
    return "qmprefs: the registry hive " + Named + " is damaged or is not a registry hive (error " +
           std::to_string(Error) + "); nothing was written.";
}
