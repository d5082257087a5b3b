// The appearance groups: general appearance, the per-theme settings, the three fonts, the printer
// font and the main window's column widths.
#include <array>

#include "platform/files.h"
#include "settings/GroupTables.h"
#include "settings/SectionNames.h"

namespace {

// The order is the theme index t used for every per-theme array in themesGroup. Index 1 therefore
// makes keys like "Theme Blue Gradient Dialog Button Space".
constexpr std::array<const char*, ThemeCount> kThemeNames = {"Custom", "Blue Gradient", "Retro", "Flat", "Current"};
constexpr char kThemeKeyHead[] = "Theme ";
constexpr char kMainWinSuffix[] = "_MainWin";

// The file name of a Windows path without its folder and its extension.
std::string baseName(const std::string& Path) {
    // The cut is at the last backslash or colon. So "C:\Tools\my.app.exe" gives "my.app", because
    // only the last dot is dropped. "C:App.exe" gives "App", and a path with neither separator
    // keeps its whole name.
    const size_t Folder = Path.find_last_of("\\:");
    std::string Name = Folder == std::string::npos ? Path : Path.substr(Folder + 1);
    const size_t Dot = Name.rfind('.');
    if (Dot != std::string::npos) Name.resize(Dot);
    return Name;
}

}  // namespace

// Each group is a table of its values, one a line.
// clang-format off
SaveGroup appearanceGroup(const TConfigManager& c) {
    // Each row pairs the value's name within the scAppearance section with a field of c. The
    // helper (number, colour or flag) sets how that field is written.
    return sectionGroup(scAppearance, {
        number("Visual Theme", c.VisualTheme),
        colour("Filepath Status Bar Normal Color", c.FilepathStatusBarNormalColor),
        colour("Filepath Status Bar Browse Mode Color", c.FilepathStatusBarBrowseModeColor),
        colour("Filepath Status Bar Read Only Color", c.FilepathStatusBarReadOnlyColor),
        colour("Quillnote Background Normal Color", c.QuillnoteBackgroundNormalColor),
        colour("Quillnote Background Browse Mode Color", c.QuillnoteBackgroundBrowseModeColor),
        colour("Quillnote Background Read Only Color", c.QuillnoteBackgroundReadOnlyColor),
        colour("Quillnote Enabled Normal Color", c.QuillnoteEnabledNormalColor),
        colour("Quillnote Enabled Browse Mode Color", c.QuillnoteEnabledBrowseModeColor),
        colour("Quillnote Enabled Read Only Color", c.QuillnoteEnabledReadOnlyColor),
        colour("Quillnote Disabled Normal Color", c.QuillnoteDisabledNormalColor),
        colour("Quillnote Disabled Browse Mode Color", c.QuillnoteDisabledBrowseModeColor),
        colour("Quillnote Disabled Read Only Color", c.QuillnoteDisabledReadOnlyColor),
        flag("Show Large Category Icons", c.ShowLargeCategoryIcons),
        flag("Show Index column", c.ShowIndexColumn),
        flag("Show Quillnote column", c.ShowQuillnoteColumn),
        flag("Show Replacement Keys column", c.ShowReplacementKeysColumn),
        flag("Show Suffixes column", c.ShowSuffixesColumn),
        flag("Show Scope column", c.ShowScopeColumn),
        flag("Show Modified column", c.ShowModifiedColumn),
        flag("Show Notes column", c.ShowNotesColumn),
    });
}

// Theme by theme, each theme's nine items in the same order, under "Theme <theme> <item>".
SaveGroup themesGroup(const TConfigManager& c) {
    // The names are built at run time, so this table is a vector: five themes of nine rows, 45 in
    // all. They go into the same scAppearance section as appearanceGroup.
    std::vector<SettingRow> Rows;
    for (size_t t = 0; t < ThemeCount; ++t) {
        // For example, t of 2 gives the head "Theme Retro ", and the item name follows it.
        const std::string Head = std::string(kThemeKeyHead) + kThemeNames[t] + " ";
        Rows.push_back(number(Head + "Menus and Toolbars Style", c.MenusAndToolbarsStyle[t]));
        Rows.push_back(smallEnum(Head + "Dialog Button Alignment", c.DialogButtonAlignment[t]));
        Rows.push_back(number(Head + "Dialog Button Edge Space", c.DialogButtonEdgeSpace[t]));
        Rows.push_back(number(Head + "Dialog Button Space", c.DialogButtonSpace[t]));
        Rows.push_back(number(Head + "Dialog Button Bottom Space", c.DialogButtonBottomSpace[t]));
        Rows.push_back(colour(Head + "Dialog Header Background Color", c.DialogHeaderBackgroundColor[t]));
        Rows.push_back(colour(Head + "Dialog Background Color", c.DialogBackgroundColor[t]));
        Rows.push_back(colour(Head + "Dialog Buttons Background Color", c.DialogButtonsBackgroundColor[t]));
        Rows.push_back(colour(Head + "QM Playback Bar Color", c.QMPlaybackBarColor[t]));
    }
    return sectionGroup(scAppearance, std::move(Rows));
}

// The script font's name goes under "Script Font" and its colour before its size; stored files
// have always had it so.
SaveGroup fontsGroup(const TConfigManager& c) {
    // The styles are stored as numbers through fontStyleToInt. The grid and category fonts take
    // the "... Font Name" key and put size before colour.
    return sectionGroup(scFonts, {
        text("Script Font", c.ScriptFont.name()),
        colour("Script Font Color", c.ScriptFont.color()),
        number("Script Font Size", c.ScriptFont.size()),
        number("Script Font Style", fontStyleToInt(c.ScriptFont.style())),
        text("Grid Font Name", c.GridFont.name()),
        number("Grid Font Size", c.GridFont.size()),
        colour("Grid Font Color", c.GridFont.color()),
        number("Grid Font Style", fontStyleToInt(c.GridFont.style())),
        text("Category Font Name", c.CategoryFont.name()),
        number("Category Font Size", c.CategoryFont.size()),
        colour("Category Font Color", c.CategoryFont.color()),
        number("Category Font Style", fontStyleToInt(c.CategoryFont.style())),
    });
}

SaveGroup printerGroup(const TConfigManager& c) {
    // The names are short because the scPrinter section already says they are the printer's.
    return sectionGroup(scPrinter, {
        text("Name", c.PrinterName),
        number("Size", c.PrinterSize),
        colour("Color", c.PrinterColor),
        flag("Bold", c.PrinterBold),
        flag("Italics", c.PrinterItalics),
        flag("Strikeout", c.PrinterStrikeout),
        flag("Underline", c.PrinterUnderline),
    });
}

// A program at "C:\Apps\Editor.exe" gets the windows section name followed by "\Editor_MainWin".
// Each program file name therefore has a section of its own, and a renamed program reads a
// different one.
std::string mainWinColumnsSection() {
    return std::string(SectionNames[scWindows]) + "\\" + baseName(platform::programPath()) + kMainWinSuffix;
}

SaveGroup mainWinColumnsGroup(const TConfigManager& c) {
    // The section is computed rather than taken from SectionNames, so the group is built directly
    // with cfgPerUserRoam instead of through sectionGroup. MainWinCol[0] to [6] are stored as "Col
    // 1" to "Col 7".
    return {cfgPerUserRoam, mainWinColumnsSection(), {
        number("Col 1", c.MainWinCol[0]),
        number("Col 2", c.MainWinCol[1]),
        number("Col 3", c.MainWinCol[2]),
        number("Col 4", c.MainWinCol[3]),
        number("Col 5", c.MainWinCol[4]),
        number("Col 6", c.MainWinCol[5]),
        number("Col 7", c.MainWinCol[6]),
        number("Categories Width", c.CategoriesWidth),
    }};
}
// clang-format on
