// Windows side of the initialisation-file service: the profile API, which keeps its own cache of
// the file and writes it out when asked to flush.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/error_codes.h"
#include "platform/ini_file.h"

namespace platform {
namespace {

// A refused write always reports an error, even where the system left none.
Status lastWriteError() {
    const DWORD error = GetLastError();
    return Status::failure(error != ERROR_SUCCESS ? error : kErrorCantWrite);
}

}  // namespace

struct IniFile::Cache {};

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() = default;

std::string IniFile::readString(const std::string& section, const std::string& name,
                                const std::string& defaultValue) const {
    std::vector<char> buffer(ini::kMaxValueLength + 1);
    const DWORD length = GetPrivateProfileStringA(section.c_str(), name.c_str(), defaultValue.c_str(), buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), fileName_.c_str());
    return std::string(buffer.data(), std::min<size_t>(length, ini::kMaxValueLength));
}

std::vector<std::string> IniFile::valueNames(const std::string& section) const {
    std::vector<char> buffer(ini::kNamesCapacity);
    const DWORD length = GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), fileName_.c_str());
    // NUL-separated names; an empty one ends the list.
    std::vector<std::string> names;
    size_t start = 0;
    while (start < length && buffer[start] != '\0') {
        size_t end = start;
        while (end < length && buffer[end] != '\0') ++end;
        names.emplace_back(buffer.data() + start, end - start);
        start = end + 1;
    }
    return names;
}

Status IniFile::writeString(const std::string& section, const std::string& name, const std::string& value) {
    // The profile API would store a line break as it stands and so write other entries.
    if (!ini::canWrite(section, name, value)) return Status::failure(kErrorInvalidParameter);
    if (!WritePrivateProfileStringA(section.c_str(), name.c_str(), value.c_str(), fileName_.c_str()))
        return lastWriteError();
    return Status::success();
}

Status IniFile::deleteValue(const std::string& section, const std::string& name) {
    if (!WritePrivateProfileStringA(section.c_str(), name.c_str(), nullptr, fileName_.c_str())) return lastWriteError();
    return Status::success();
}

// The flush call (all three texts absent) reports no result worth examining.
void IniFile::flush() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, fileName_.c_str()); }

}  // namespace platform
