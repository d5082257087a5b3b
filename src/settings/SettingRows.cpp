// Saving a group from its table of rows.
#include "settings/SettingRows.h"

#include "settings/SectionNames.h"

namespace {

// Closes the store when the group ends, whether its writes finished or one of them raised.
class CloseOnExit {
public:
    explicit CloseOnExit(TConfigBase& Store) : store_(Store) {}
    // Runs only because saveGroup creates this guard after OpenPref succeeded, so each close pairs
    // with a successful open, including when a write throws.
    ~CloseOnExit() { store_.ClosePref(); }
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    TConfigBase& store_;
};

// Chooses the store setter by Kind and reads the matching variant alternative; std::get throws
// bad_variant_access if kind and value disagree, which the row builders keep from happening.
void writeRow(TConfigBase& Store, const std::string& Section, const SettingRow& Row) {
    switch (Row.kind) {
        case SettingKind::Flag: Store.SetPrefBooleanProc(Section, Row.key, std::get<bool>(Row.value)); break;
        case SettingKind::Number:
        case SettingKind::Colour:
        case SettingKind::SmallEnum: Store.SetPrefInteger(Section, Row.key, std::get<int32_t>(Row.value)); break;
        case SettingKind::Text:
        case SettingKind::ShortText: Store.SetPrefString(Section, Row.key, std::get<std::string>(Row.value)); break;
        case SettingKind::PathText: Store.SetPrefPath(Section, Row.key, std::get<std::string>(Row.value)); break;
    }
}

}  // namespace

SettingRow text(std::string Key, const std::string& Value) { return {std::move(Key), SettingKind::Text, Value}; }

SettingRow pathText(std::string Key, const std::string& Value) {
    return {std::move(Key), SettingKind::PathText, Value};
}

SettingRow onlyWhen(bool Condition, SettingRow Row) {
    // A row whose condition fails stays in the table but is skipped by writeRows.
    Row.written = Condition;
    return Row;
}

SettingRow inRootSection(SettingRow Row) {
    Row.inRootSection = true;
    return Row;
}

SaveGroup sectionGroup(uint8_t SectionCode, std::vector<SettingRow> Rows) {
    // Always the roaming scope; SectionNames is indexed unchecked, so SectionCode must be below
    // 28.
    return {cfgPerUserRoam, SectionNames[SectionCode], std::move(Rows)};
}

// For example "Files" gives ProductKey followed by "\Files", and the empty section gives
// ProductKey with a trailing backslash.
std::string groupKeyPath(const std::string& Section) { return std::string(ProductKey) + "\\" + Section; }

void writeRows(TConfigBase& Store, const SaveGroup& Group) {
    // A row marked inRootSection gets the empty name of scRoot as its section argument, while the
    // key left open stays the group's own.
    for (const SettingRow& Row : Group.rows)
        if (Row.written) writeRow(Store, Row.inRootSection ? SectionNames[scRoot] : Group.section, Row);
}

void saveGroup(TConfigBase& Store, const SaveGroup& Group) {
    // A failed open returns before the guard exists, so no ClosePref follows it.
    if (!Store.OpenPref(Group.scope, groupKeyPath(Group.section), true, false)) return;
    CloseOnExit Closer(Store);
    writeRows(Store, Group);
}
