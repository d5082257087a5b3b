// The initialisation-file service: one object per file.
#pragma once

namespace platform {

class IniFile {
public:
    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
};

}  // namespace platform
