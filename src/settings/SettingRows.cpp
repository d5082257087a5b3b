// Saving a group from its table of rows.
#include "settings/SettingRows.h"

#include "settings/SectionNames.h"

namespace {

// Closes the store when the group ends, whether its writes finished or one of them raised.
class CloseOnExit {
public:
    explicit CloseOnExit(TConfigBase& Store) : Store(Store) {}
    ~CloseOnExit() { Store.ClosePref(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    TConfigBase& Store;
};

void writeRow(TConfigBase& Store, const std::string& Section, const SettingRow& Row) {
    switch (Row.Kind) {
        case SettingKind::Flag: Store.SetPrefBooleanProc(Section, Row.Key, std::get<bool>(Row.Value)); break;
        case SettingKind::Number:
        case SettingKind::Colour:
        case SettingKind::SmallEnum: Store.SetPrefInteger(Section, Row.Key, std::get<int32_t>(Row.Value)); break;
        case SettingKind::Text:
        case SettingKind::ShortText: Store.SetPrefString(Section, Row.Key, std::get<std::string>(Row.Value)); break;
        case SettingKind::PathText: Store.SetPrefPath(Section, Row.Key, std::get<std::string>(Row.Value)); break;
    }
}

}  // namespace

SettingRow text(std::string Key, const std::string& Value) { return {std::move(Key), SettingKind::Text, Value}; }

SettingRow pathText(std::string Key, const std::string& Value) {
    return {std::move(Key), SettingKind::PathText, Value};
}

SettingRow onlyWhen(bool Condition, SettingRow Row) {
    Row.Written = Condition;
    return Row;
}

SettingRow inRootSection(SettingRow Row) {
    Row.InRootSection = true;
    return Row;
}

SaveGroup sectionGroup(uint8_t SectionCode, std::vector<SettingRow> Rows) {
    return {cfgPerUserRoam, SectionNames[SectionCode], std::move(Rows)};
}

std::string groupKeyPath(const std::string& Section) { return std::string(ProductKey) + "\\" + Section; }

void writeRows(TConfigBase& Store, const SaveGroup& Group) {
    for (const SettingRow& Row : Group.Rows)
        if (Row.Written) writeRow(Store, Row.InRootSection ? SectionNames[scRoot] : Group.Section, Row);
}

void saveGroup(TConfigBase& Store, const SaveGroup& Group) {
    if (!Store.OpenPref(Group.Scope, groupKeyPath(Group.Section), true, false)) return;
    CloseOnExit Closer(Store);
    writeRows(Store, Group);
}
