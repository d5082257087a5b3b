// Creating a folder chain, with a failure written to the event log.
#include "globals/ForceDirectories.h"

#include "globals/EventLog.h"
#include "globals/PathParts.h"
#include "platform/files.h"

namespace {

constexpr size_t kMaxErrorText = 256;

// A drive ("C:") and the root of the current drive ("\") are there; an empty path (the parent
// of a relative folder name) is the current folder, which is there too.
bool isShortRoot(const std::string& Path) {
    return Path.empty() || Path == "\\" || (Path.size() == 2 && Path[1] == ':');
}

// Creates Dir after its parents; on failure Error holds the first error met.
bool createChain(std::string Dir, platform::Status& Error) {
    if (!Dir.empty() && Dir.back() == '\\') Dir.pop_back();
    if (isShortRoot(Dir) || platform::directoryExists(Dir) || folderPart(Dir) == Dir) return true;
    if (!createChain(folderPart(Dir), Error)) return false;
    const platform::Status Created = platform::createDirectory(Dir);
    // Another process may have made it in the meantime; what counts is that it is there.
    if (Created.ok() || platform::directoryExists(Dir)) return true;
    Error = Created;
    return false;
}

// The system's text for an error as the log quotes it: cut to 256 characters, without the
// blanks and full stops it ends with.
std::string errorText(uint32_t Error) {
    std::string Text = platform::errorMessage(Error).substr(0, kMaxErrorText);
    while (!Text.empty() && (static_cast<unsigned char>(Text.back()) <= 32 || Text.back() == '.')) Text.pop_back();
    return Text;
}

}  // namespace

bool ForceDirectoriesEx(const std::string& Path) {
    if (platform::directoryExists(Path)) return true;
    if (Path.empty()) return false;
    platform::Status Error;
    if (createChain(Path, Error)) return true;
    LogEvent("ForceDirectoriesEx error: Could not create the directory\r\n  " + Path + "\r\n" +
                 "  ErrCode: " + std::to_string(Error.error) + "\r\n" + "  " + errorText(Error.error) + "\r\n",
             true);
    return false;
}
