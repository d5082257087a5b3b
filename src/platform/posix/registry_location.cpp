// POSIX side of the registry: the hive files' places and the waiting allowance, from the
// environment.
#include "platform/posix/registry_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::posix {
namespace {

constexpr char kProgramFolder[] = "registerquillmark";
constexpr char kMachineFolder[] = "/var/lib/registerquillmark";
constexpr char kUserHiveFile[] = "HKEY_CURRENT_USER.db";
constexpr char kMachineHiveFile[] = "HKEY_LOCAL_MACHINE.db";
// Long enough that ordinary contention between writers never surfaces as a failure.
constexpr uint32_t kBusyAllowanceMs = 30000;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG base directory rule: an absolute $XDG_CONFIG_HOME, else $HOME/.config, else the
// home folder of the account.
std::string userConfigFolder() {
    const std::string xdg = variable("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg;
    std::string home = variable("HOME");
    if (home.empty()) {
        if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) home = account->pw_dir;
    }
    return home + "/.config";
}

}  // namespace

std::string hiveFilePath(registry::Root root) {
    const bool machine = root == registry::Root::LocalMachine;
    const std::string file = machine ? kMachineHiveFile : kUserHiveFile;
    const std::string relocated = variable(kRegistryDirVariable);
    if (!relocated.empty()) return relocated + "/" + file;
    if (machine) return std::string(kMachineFolder) + "/" + file;
    return userConfigFolder() + "/" + kProgramFolder + "/" + file;
}

uint32_t busyAllowanceMs() {
    const std::string text = variable(kRegistryBusyVariable);
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return kBusyAllowanceMs;
    return static_cast<uint32_t>(std::stoul(text));
}

}  // namespace platform::posix
