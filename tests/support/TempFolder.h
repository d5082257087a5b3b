// Test support: a fresh folder below the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& host() const { return host_; }
    // The folder in the system's path syntax, with a final backslash.
    std::string path() const;
    // A file or folder below it, in the system's path syntax.
    std::string path(const std::string& relative) const;
    // Creates a file below it with the given content and returns its system path.
    std::string writeFile(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path host_;
};
