// The application shell: the hidden main form, whose creation does the program's whole job, and
// the program start sequence around it.
#pragma once

#include <string>

#include "version/VersionInfo.h"

inline constexpr char ApplicationTitle[] = "Register Quillmark";

class TMainWin {
public:
    // The command line is the process's raw one; tests hand in their own.
    explicit TMainWin(std::string RawCommandLine);
    ~TMainWin();
    TMainWin(const TMainWin&) = delete;
    TMainWin& operator=(const TMainWin&) = delete;

    static constexpr char Name[] = "MainWin";

    void FormCreate(void* Sender);
    void FormDestroy(void* Sender);
    void ParseParam(const std::string& Param);
    void ImportConfigFile(const std::string& FileName);

    // The configuration file's name once "/IP" and quotes have been applied.
    std::string resolveConfigFile() const;

    const std::string& configFile() const { return ConfigFile; }
    const std::string& installPath() const { return InstallPath; }

    // Created with the form, from the program's own file; the job itself does not consult it.
    TVersionInfo VersionInfo;

private:
    std::string optionValue(const std::string& Option) const;

    std::string commandLine_;
    std::string ConfigFile;
    std::string InstallPath;
};

// The program start sequence; returns the process exit code, which is always 0. The program entry
// runs it (platform/program_entry.h).
int runRegisterQuillmark();
