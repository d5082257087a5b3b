// The well-known folders of the machine and the user, with their fall-backs. Every result is an
// absolute folder path ending with a backslash, or empty text where stated. Nothing is cached:
// each call asks the system again and honours the current PrefLocation.
#pragma once

#include <stdexcept>
#include <string>

// The error that GetCommonAppDataDir raises for a registry entry it cannot use; its text says why.
class EFolderError : public std::runtime_error {
public:
    explicit EFolderError(const std::string& Message) : std::runtime_error(Message) {}
};

// The file-system folder of a shell special folder by CSIDL number; empty when the shell gives
// none (an unknown number, a virtual folder).
std::string GetSpecialFolderDir(int CSIDL);

// The desktop folder, or empty text.
std::string GetDesktopDir();

// The user's documents folder; never empty. On USB: Data\Documents\ below the program's folder.
std::string GetMyDocumentsDir();

// The temporary-files folder, absolute; never empty. On USB: Data\Temp\ below the program's folder.
std::string GetTempDir();

// The all-users application-data folder; never empty. When the shell gives none, the machine's
// "Common AppData" entry of the registry's shell folders key is taken; such an entry that is not
// text raises EFolderError. On USB: ProgramData\ beside the program's folder.
std::string GetCommonAppDataDir();

// Text with every "[AppExeFolder]" (exact case) replaced by the program's folder, then made
// absolute by the full-path rule.
std::string ExpandAppExeFolder(const std::string& Path);
