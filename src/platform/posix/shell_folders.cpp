// POSIX side of the shell folders: host folders in the Z: view. The user's folders come from the
// XDG base and user folders; QM_CSIDL_<number> overrides any folder (empty: no path).
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/posix/xdg_user_dirs.h"
#include "platform/shell_folders.h"

namespace platform {
namespace {

// Where a CSIDL folder lies on this host.
enum class FolderSource {
    UserDir,  // an XDG user folder: its variable, then user-dirs.dirs, then home + fallback
    BaseDir,  // an XDG base folder: its variable when absolute, else home + fallback
    Home,     // the home folder itself
    Fixed,    // a machine folder, fallback as it is
};

struct FolderRule {
    int csidl;
    FolderSource source;
    const char* variable;
    const char* fallback;
};

constexpr std::array<FolderRule, 13> kFolders = {{
    {kCsidlDesktop, FolderSource::UserDir, "XDG_DESKTOP_DIR", "Desktop"},
    {kCsidlPersonal, FolderSource::UserDir, "XDG_DOCUMENTS_DIR", "Documents"},
    {13, FolderSource::UserDir, "XDG_MUSIC_DIR", "Music"},          // CSIDL_MYMUSIC
    {14, FolderSource::UserDir, "XDG_VIDEOS_DIR", "Videos"},        // CSIDL_MYVIDEO
    {21, FolderSource::UserDir, "XDG_TEMPLATES_DIR", "Templates"},  // CSIDL_TEMPLATES
    {kCsidlAppData, FolderSource::BaseDir, "XDG_CONFIG_HOME", ".config"},
    {kCsidlLocalAppData, FolderSource::BaseDir, "XDG_DATA_HOME", ".local/share"},
    {kCsidlCommonAppData, FolderSource::Fixed, nullptr, "/var/lib"},
    {kCsidlProgramFiles, FolderSource::Fixed, nullptr, "/opt"},
    {39, FolderSource::UserDir, "XDG_PICTURES_DIR", "Pictures"},  // CSIDL_MYPICTURES
    {40, FolderSource::Home, nullptr, ""},                        // CSIDL_PROFILE
    {kCsidlProgramFilesCommon, FolderSource::Fixed, nullptr, "/usr/local/lib"},
    {kCsidlCommonDocuments, FolderSource::UserDir, "XDG_PUBLICSHARE_DIR", "Public"},
}};

// The shell ignores the flag bits above the folder number (CSIDL_FLAG_CREATE and the like).
constexpr int kCsidlFolderMask = 0xFF;

// The user-dirs.dirs file is a few lines; anything longer is not one.
constexpr std::streamsize kUserDirsFileLimit = 64 * 1024;

std::optional<std::string> environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> absoluteEnvironment(const char* name) {
    auto value = environment(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return value;
}

std::string homeFolder() {
    if (auto home = absoluteEnvironment("HOME")) return *home;
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string readUserDirsFile(const std::string& home) {
    const auto configHome = absoluteEnvironment("XDG_CONFIG_HOME");
    const std::string path = (configHome ? *configHome : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<size_t>(kUserDirsFileLimit), '\0');
    file.read(text.data(), kUserDirsFileLimit);
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

// The host folder of one rule; empty when there is none (no home folder).
std::string hostFolder(const FolderRule& rule) {
    if (rule.source == FolderSource::Fixed) return rule.fallback;
    const std::string home = homeFolder();
    if (rule.source == FolderSource::UserDir) {
        if (auto value = absoluteEnvironment(rule.variable)) return *value;
        if (auto value = posix::findUserDir(readUserDirsFile(home), rule.variable, home)) return *value;
    } else if (rule.source == FolderSource::BaseDir) {
        if (auto value = absoluteEnvironment(rule.variable)) return *value;
    }
    if (home.empty()) return {};
    if (rule.source == FolderSource::Home) return home;
    return home + "/" + rule.fallback;
}

}  // namespace

std::string specialFolderPath(int csidl) {
    if (csidl < 0) return {};
    const int folder = csidl & kCsidlFolderMask;
    if (auto overridden = environment("QM_CSIDL_" + std::to_string(folder)))
        return overridden->empty() ? std::string() : pathFromHost(*overridden);
    for (const FolderRule& rule : kFolders) {
        if (rule.csidl != folder) continue;
        const std::string host = hostFolder(rule);
        return host.empty() ? std::string() : pathFromHost(host);
    }
    return {};
}

std::string tempPath() {
    auto folder = environment("TMPDIR");
    std::string path = pathFromHost(folder && !folder->empty() ? *folder : "/tmp");
    if (path.back() != '\\') path += '\\';
    return path;
}

uint32_t logicalDrives() { return 1u << ('Z' - 'A'); }

}  // namespace platform
