// Test support: temporary folders.
#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>

#include "platform/files.h"

TempFolder::TempFolder() {
    // The random seed, the steady clock's tick count and a per-process counter together keep names
    // apart, even for two folders made in the same tick.
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    host_ = std::filesystem::temp_directory_path() /
            ("qmtest-" + std::to_string(seed()) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(host_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(host_, ignored);
}

std::string TempFolder::path() const {
    std::string result = platform::pathFromHost(host_.string());
    // Adds the final backslash unless one is already there. This lets path(relative) just append,
    // so "a.txt" becomes the folder path followed by "a.txt".
    if (result.empty() || result.back() != '\\') result += '\\';
    return result;
}

std::string TempFolder::path(const std::string& relative) const { return path() + relative; }

std::string TempFolder::writeFile(const std::string& relative, const std::string& content) const {
    const std::string target = path(relative);
    std::ofstream(platform::hostPath(target), std::ios::binary) << content;
    return target;
}
