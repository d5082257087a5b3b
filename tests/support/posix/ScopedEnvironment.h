// Test support, POSIX side only: environment variables set or removed for the life of the object,
// restored afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Each set or unset first records the variable's current value, or its absence, and the destructor
// replays those records newest first.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        // Reverse order matters when one name is changed twice. The oldest record, which holds the
        // value from before this object, is applied last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value) {
        remember(name);
        apply(name, value);
    }
    void unset(const std::string& name) {
        remember(name);
        apply(name, std::nullopt);
    }

private:
    void remember(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        // A null getenv result is kept as nullopt. A variable that did not exist is then removed
        // again rather than set to an empty string.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
