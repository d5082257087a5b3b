// The path token table and the conversions in both directions.
#include "globals/PathTokens.h"

#include <array>

#include "globals/KnownFolders.h"
#include "globals/TextRoutines.h"
#include "platform/shell_folders.h"

namespace {

struct PathToken {
    const char* token;
    std::string (*folder)();
};

template <int CSIDL>
std::string specialFolder() {
    return GetSpecialFolderDir(CSIDL);
}

// Both conversions run the rows in this order. Every token stands for its folder with the final
// backslash, so the tokens without one are followed directly by the next path element.
const std::array<PathToken, 9> kPathTokens = {{
    {"[My Documents]\\", GetMyDocumentsDir},
    {"[Desktop]\\", GetDesktopDir},
    {"[TEMP]\\", GetTempDir},
    {"[CSIDL-PROGRAM-FILES]\\", specialFolder<platform::kCsidlProgramFiles>},
    {"[CSIDL-PROGRAM-FILES-COMMON]", specialFolder<platform::kCsidlProgramFilesCommon>},
    {"[CSIDL-COMMON-DOCUMENTS]", specialFolder<platform::kCsidlCommonDocuments>},
    {"[CSIDL-APPDATA]", specialFolder<platform::kCsidlAppData>},
    {"[CSIDL-LOCAL-APPDATA]", specialFolder<platform::kCsidlLocalAppData>},
    {"[CSIDL-COMMON-APPDATA]", specialFolder<platform::kCsidlCommonAppData>},
}};

constexpr char kGenericTokenStart[] = "[CSIDL";

// "[CSIDL_APPDATA]" and "[CSIDL LOCAL APPDATA]" as the table spells them. Only the text up to
// the first "]" is looked at, blanks and underscores in front of the token included.
std::string normaliseGenericToken(const std::string& Path) {
    const size_t Close = Path.find(']');
    if (Path.find(kGenericTokenStart) == std::string::npos || Close == std::string::npos) return Path;
    const std::string Head = Path.substr(0, Close + 1);
    const std::string Normalised = ReplaceAll(ReplaceAll(Head, " ", "-"), "_", "-");
    return ReplaceAllNoCase(Path, Head, Normalised);
}

}  // namespace

std::string InsertPathTokens(const std::string& Path) {
    std::string Result = Path;
    for (const PathToken& Row : kPathTokens) Result = ReplaceAllNoCase(Result, Row.folder(), Row.token);
    return Result;
}

std::string ExpandPathTokens(const std::string& Path) {
    std::string Result = normaliseGenericToken(Path);
    for (const PathToken& Row : kPathTokens) Result = ReplaceAllNoCase(Result, Row.token, Row.folder());
    return Result;
}
