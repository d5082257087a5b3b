// One save group as data: the key it opens, its scope, its section argument and its values as a
// table of (key, kind, value) rows in write order; and the one routine that saves such a group.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "prefs/ConfigCommon.h"
#include "settings/SettingTypes.h"

// How a field is written: flags with SetPrefBooleanProc; numbers, colours and small enumerations
// with SetPrefInteger; texts and short texts with SetPrefString; path texts with SetPrefPath.
enum class SettingKind : uint8_t { Flag, Number, Colour, SmallEnum, Text, PathText, ShortText };

struct SettingRow {
    std::string key;
    SettingKind kind;
    std::variant<bool, int32_t, std::string> value;
    bool written = true;         // false for a conditional value whose condition does not hold
    bool inRootSection = false;  // written with the empty section argument of the product key
};

// Row builders. Each takes exactly its field's type, so a table cannot write a field as the
// wrong kind.
SettingRow flag(std::string Key, std::same_as<bool> auto Value) { return {std::move(Key), SettingKind::Flag, Value}; }
SettingRow number(std::string Key, std::same_as<int32_t> auto Value) {
    return {std::move(Key), SettingKind::Number, Value};
}
SettingRow colour(std::string Key, std::same_as<ColourValue> auto Value) {
    return {std::move(Key), SettingKind::Colour, Value};
}
SettingRow smallEnum(std::string Key, std::same_as<uint8_t> auto Value) {
    return {std::move(Key), SettingKind::SmallEnum, static_cast<int32_t>(Value)};
}
SettingRow text(std::string Key, const std::string& Value);
SettingRow pathText(std::string Key, const std::string& Value);
template <size_t Capacity>
SettingRow shortText(std::string Key, const ShortText<Capacity>& Value) {
    return {std::move(Key), SettingKind::ShortText, Value.str()};
}

// A row that is written only when Condition holds at the time the group is built and saved.
SettingRow onlyWhen(bool Condition, SettingRow Row);
// A row written with the empty section argument while the group's own key is open.
SettingRow inRootSection(SettingRow Row);

struct SaveGroup {
    cfgDataScope scope;
    std::string section;  // the subkey below the product key and the section argument
    std::vector<SettingRow> rows;
};

// A roaming group named after its section code.
SaveGroup sectionGroup(uint8_t SectionCode, std::vector<SettingRow> Rows);

// The key path a group opens: the product key, a backslash and the section.
std::string groupKeyPath(const std::string& Section);

// Writes the group's rows, in order, into whatever key the store has open.
void writeRows(TConfigBase& Store, const SaveGroup& Group);

// Opens the group's key (creating it), writes its rows and closes the key, also when a write
// raises. A key that does not open ends the group without a write and without a close; the
// store has shown why.
void saveGroup(TConfigBase& Store, const SaveGroup& Group);
