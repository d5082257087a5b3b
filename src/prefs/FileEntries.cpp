// The initialisation-file back end's table entries and the texts its values are stored as.
#include "prefs/FileEntries.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "encoding/hex_digits.h"
#include "platform/ini_file.h"
#include "prefs/ConfigCommon.h"
#include "prefs/StoreError.h"

namespace {

constexpr char kLastResortSection[] = "Main Program Settings";
constexpr char kUnableToWrite[] = "Unable to write to ";
constexpr char kBufferOverflow[] = "Buffer overflow: GetPrefBinary_File";

// Decimal digits with an optional sign, or 0x / 0X and a hexadecimal number of up to 32 bits
// (0xFFFFFFFF is -1). Anything else, and a number out of range, is not a number.
std::optional<int32_t> decodeIniInteger(const std::string& Text) {
    const char* First = Text.data();
    const char* Last = Text.data() + Text.size();
    if (Text.size() >= 3 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        uint32_t Bits = 0;
        const auto [End, Error] = std::from_chars(First + 2, Last, Bits, 16);
        if (Error != std::errc() || End != Last) return std::nullopt;
        return static_cast<int32_t>(Bits);
    }
    if (First != Last && *First == '+') {
        ++First;
        if (First != Last && *First == '-') return std::nullopt;
    }
    int32_t Value = 0;
    const auto [End, Error] = std::from_chars(First, Last, Value, 10);
    if (Error != std::errc() || End != Last || First == Last) return std::nullopt;
    return Value;
}

std::string encodeHex(const void* Buffer, int32_t Size) {
    if (Buffer == nullptr || Size <= 0) return {};
    return encoding::hexBytes(std::string_view(static_cast<const char*>(Buffer), static_cast<size_t>(Size)),
                              encoding::HexLetters::Upper);
}

// Half as many bytes as the text has characters. Decoding stops at the first pair that is not
// hexadecimal; that byte and the ones after it are 0.
std::vector<unsigned char> decodeHex(const std::string& Text) {
    std::vector<unsigned char> Bytes(Text.size() / 2, 0);
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const int High = encoding::hexDigitValue(Text[2 * i]);
        const int Low = encoding::hexDigitValue(Text[2 * i + 1]);
        if (High < 0 || Low < 0) break;
        Bytes[i] = static_cast<unsigned char>(High * 16 + Low);
    }
    return Bytes;
}

// The file object of an open store; a store whose open found no folder has none, and a write
// then fails like any other write to a file that cannot be written.
platform::IniFile& fileFor(TConfigBase& Store) {
    if (!Store.IniFile) throw EStoreError(kUnableToWrite + Store.IniFolder + Store.IniFileName);
    return *Store.IniFile;
}

void writeText(TConfigBase& Store, const std::string& Section, const std::string& Name, const std::string& Text) {
    platform::IniFile& File = fileFor(Store);
    if (!File.writeString(effectiveIniSection(Section), Name, Text).ok())
        throw EStoreError(kUnableToWrite + File.fileName());
}

std::string readText(const TConfigBase& Store, const std::string& Section, const std::string& Name,
                     const std::string& Default) {
    if (!Store.IniFile) return Default;
    return Store.IniFile->readString(effectiveIniSection(Section), Name, Default);
}

int32_t readInteger(const TConfigBase& Store, const std::string& Section, const std::string& Name, int32_t Default) {
    return decodeIniInteger(readText(Store, Section, Name, "")).value_or(Default);
}

std::vector<std::string> listNames(const TConfigBase& Store, const std::string& Key) {
    return Store.IniFile ? Store.IniFile->valueNames(Key) : std::vector<std::string>();
}

// Removing a value that is not there succeeds; only a file that cannot be written fails.
bool removeValue(TConfigBase& Store, const std::string& Section, const std::string& Name) {
    return Store.IniFile && Store.IniFile->deleteValue(Section, Name).ok();
}

}  // namespace

std::string effectiveIniSection(const std::string& Section) {
    if (!Section.empty()) return Section;
    if (AppProductName[0] != '\0') return AppProductName;
    return kLastResortSection;
}

void ClosePref_File(TConfigBase& Store) {
    if (Store.IniFile) {
        Store.IniFile->flush();
        Store.IniFile.reset();
    }
    Store.IniFolder.clear();
}

int32_t GetPrefBinary_File(TConfigBase& Store, const std::string& Section, const std::string& Name, void* Buffer,
                           int32_t BufSize) {
    const std::vector<unsigned char> Bytes = decodeHex(readText(Store, Section, Name, ""));
    const size_t Room = Buffer == nullptr ? 0 : static_cast<size_t>(std::max<int32_t>(BufSize, 0));
    if (Bytes.size() > Room) throw EStoreError(kBufferOverflow);
    if (!Bytes.empty()) std::memcpy(Buffer, Bytes.data(), Bytes.size());
    return static_cast<int32_t>(Bytes.size());
}

void fillFileEntries(TConfigBase& Store) {
    TConfigBase* S = &Store;
    PrefOperations& Ops = Store.Operations;
    Ops.Close = [S] { ClosePref_File(*S); };
    Ops.GetInteger = [S](const std::string& Section, const std::string& Name, int32_t Default) {
        return readInteger(*S, Section, Name, Default);
    };
    Ops.SetInteger = [S](const std::string& Section, const std::string& Name, int32_t Value) {
        writeText(*S, Section, Name, std::to_string(Value));
    };
    Ops.GetString = [S](const std::string& Section, const std::string& Name, const std::string& Default) {
        return readText(*S, Section, Name, Default);
    };
    Ops.SetString = [S](const std::string& Section, const std::string& Name, const std::string& Value) {
        writeText(*S, Section, Name, Value);
    };
    Ops.GetBoolean = [S](const std::string& Section, const std::string& Name, bool Default) {
        return readInteger(*S, Section, Name, Default ? 1 : 0) != 0;
    };
    Ops.SetBoolean = [S](const std::string& Section, const std::string& Name, bool Value) {
        writeText(*S, Section, Name, Value ? "1" : "0");
    };
    Ops.GetBinary = [S](const std::string& Section, const std::string& Name, void* Buffer, int32_t BufSize) {
        return GetPrefBinary_File(*S, Section, Name, Buffer, BufSize);
    };
    Ops.SetBinary = [S](const std::string& Section, const std::string& Name, const void* Buffer, int32_t Size) {
        writeText(*S, Section, Name, encodeHex(Buffer, Size));
    };
    Ops.GetValueNames = [S](const std::string&, const std::string& Key, std::vector<std::string>& Names) {
        Names = listNames(*S, Key);
    };
    Ops.DeleteValue = [S](const std::string& Section, const std::string& Name) {
        return removeValue(*S, Section, Name);
    };
    Ops.DeleteKey = [S](const std::string& Key) {
        for (const std::string& Name : listNames(*S, Key))
            if (!removeValue(*S, Key, Name)) return false;
        return true;
    };
}
